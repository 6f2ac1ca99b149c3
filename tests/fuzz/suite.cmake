# The ELF section reader and tag reader of the compatibility layer. Seeds:
# small made images of both ELF classes and cuts of real module files
# (classic, accessor, legacy and, when built, the other ELF class).
if(COMMAND add_fuzz_target AND BUILD_FUZZERS AND NOT CMAKE_CROSSCOMPILING)
  add_executable(elf_seeds ${CMAKE_CURRENT_LIST_DIR}/elf_seeds.cpp)
  target_include_directories(elf_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set(seed_modules $<TARGET_FILE:mod_all_high2> $<TARGET_FILE:mod_all_high2v2> $<TARGET_FILE:mod_logic>)
  add_fuzz_target(elf_tags_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/elf_tags_fuzzer.cpp
    INCLUDES ${PROJECT_SOURCE_DIR}/src/frame/include ${PROJECT_SOURCE_DIR}/src/libraries/build_constants
    DEPENDS ${PROJECT_SOURCE_DIR}/src/frame/rtapi_compat.cpp ${PROJECT_SOURCE_DIR}/src/frame/include/frame/rtapi_compat.h
    SEED_COMMAND $<TARGET_FILE:elf_seeds> \${FUZZ_SEEDS} ${seed_modules} ${foreign_files}
    SEED_DEPENDS elf_seeds mod_all_high2 mod_all_high2v2 mod_logic ${foreign_files}
    DICT ${CMAKE_CURRENT_LIST_DIR}/elf_tags.dict
    MAX_LEN 4096)
endif()

# The sampler FIFO reader's header and record handling.
set(fifo_reader_dir ${PROJECT_SOURCE_DIR}/src/executables/fifo_tap/src)
add_fuzz_target(fifo_header_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fifo_header_fuzzer.cpp ${fifo_reader_dir}/fifo_reader.cpp
  INCLUDES ${fifo_reader_dir}
  DEPENDS ${fifo_reader_dir}/fifo_reader.hpp ${fifo_reader_dir}/sample_fifo.h)

# The start-up switch parser and the typed settings lookup.
set(controller_standins ${PROJECT_SOURCE_DIR}/platform/controller)
add_fuzz_target(startup_switches_fuzzer EXCEPTIONS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_switches_fuzzer.cpp
          ${PROJECT_SOURCE_DIR}/zeph/nml_intf/startup_switches.cpp ${controller_standins}/message_passing.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/zeph/nml_intf ${controller_standins} ${PROJECT_SOURCE_DIR}/src/frame/include
  DEPENDS ${PROJECT_SOURCE_DIR}/zeph/nml_intf/startup_switches.hpp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/startup_switches
  # The parser's prompt and messages would flood the fuzzer's report.
  RUN_OPTIONS -close_fd_mask=3)
add_fuzz_target(typed_settings_fuzzer EXCEPTIONS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/typed_settings_fuzzer.cpp
          ${PROJECT_SOURCE_DIR}/zeph/ini/typed_settings_lookup.cpp ${controller_standins}/ini_file.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/zeph/ini ${controller_standins}
  DEPENDS ${PROJECT_SOURCE_DIR}/zeph/ini/typed_settings_lookup.hpp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/typed_settings)
