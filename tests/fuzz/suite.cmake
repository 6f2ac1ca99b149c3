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

# A libFuzzer target for the sampler FIFO reader's header and record handling
# (test "fuzz_fifo_header", label "fuzz"), built the same way.
if(BUILD_FUZZERS AND NOT CMAKE_CROSSCOMPILING AND FUZZ_CLANG)
  set(fifo_fuzzer ${fuzz_dir}/fifo_header_fuzzer)
  set(fifo_harness ${CMAKE_CURRENT_LIST_DIR}/fifo_header_fuzzer.cpp)
  set(fifo_reader_dir ${PROJECT_SOURCE_DIR}/src/executables/fifo_tap/src)
  add_custom_command(OUTPUT ${fifo_fuzzer}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_dir}/fifo_corpus
    COMMAND ${FUZZ_CLANG} -std=c++20 -g -O1 -ffp-contract=off -fno-exceptions -fno-rtti
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I${fifo_reader_dir}
            -o ${fifo_fuzzer} ${fifo_harness} ${fifo_reader_dir}/fifo_reader.cpp
    DEPENDS ${fifo_harness} ${fifo_reader_dir}/fifo_reader.cpp ${fifo_reader_dir}/fifo_reader.hpp
            ${fifo_reader_dir}/sample_fifo.h
    COMMENT "Building the FIFO header fuzzer with clang"
    VERBATIM)
  add_custom_target(fifo_header_fuzzer ALL DEPENDS ${fifo_fuzzer})
  add_test(NAME fuzz_fifo_header
    COMMAND ${fifo_fuzzer} -max_total_time=${FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${fuzz_dir}/artifacts/ -print_final_stats=1 ${fuzz_dir}/fifo_corpus)
  set_tests_properties(fuzz_fifo_header PROPERTIES LABELS fuzz TIMEOUT ${fuzz_timeout})
endif()
# Fuzz targets built by the shared pattern.
include(${CMAKE_CURRENT_LIST_DIR}/fuzz_target.cmake)
set(controller_standins ${PROJECT_SOURCE_DIR}/platform/controller)
add_fuzz_target(startup_switches_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_switches_fuzzer.cpp
          ${PROJECT_SOURCE_DIR}/zeph/nml_intf/startup_switches.cpp ${controller_standins}/message_passing.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/zeph/nml_intf ${controller_standins} ${PROJECT_SOURCE_DIR}/src/frame/include
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/startup_switches
  # The parser's prompt and messages would flood the fuzzer's report.
  RUN_OPTIONS -close_fd_mask=3)
add_fuzz_target(typed_settings_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/typed_settings_fuzzer.cpp
          ${PROJECT_SOURCE_DIR}/zeph/ini/typed_settings_lookup.cpp ${controller_standins}/ini_file.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/zeph/ini ${controller_standins}
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/typed_settings)
