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
