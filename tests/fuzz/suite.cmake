# A libFuzzer target for the ELF section reader and the tag reader, built with
# clang in native builds. The CTest test "fuzz_elf_tags" (label "fuzz") runs it
# for FUZZ_SECONDS, starting from a seed corpus of real module files.
option(BUILD_FUZZERS "Build the libFuzzer targets (native builds with clang)" OFF)
set(FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz test runs")

if(BUILD_FUZZERS AND NOT CMAKE_CROSSCOMPILING)
  find_program(FUZZ_CLANG NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
  if(NOT FUZZ_CLANG)
    message(WARNING "BUILD_FUZZERS is on, but clang++ was not found: no fuzz targets")
  else()
    set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
    set(fuzzer ${fuzz_dir}/elf_tags_fuzzer)
    set(harness ${CMAKE_CURRENT_LIST_DIR}/elf_tags_fuzzer.cpp)
    set(layer ${PROJECT_SOURCE_DIR}/src/frame/rtapi_compat.cpp)
    # clang sees the project's warnings as well, errors where they are.
    set(fuzz_warnings -Wall -Wextra)
    if(WARNINGS_AS_ERRORS)
      list(APPEND fuzz_warnings -Werror)
    endif()
    add_custom_command(OUTPUT ${fuzzer}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_dir}
      COMMAND ${FUZZ_CLANG} -std=c++20 -g -O1 -ffp-contract=off -fno-exceptions -fno-rtti ${fuzz_warnings}
              -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
              -I${PROJECT_SOURCE_DIR}/src/frame/include -I${PROJECT_SOURCE_DIR}/src/libraries/build_constants
              -o ${fuzzer} ${harness} ${layer}
      DEPENDS ${harness} ${layer} ${PROJECT_SOURCE_DIR}/src/frame/include/frame/rtapi_compat.h
      COMMENT "Building the ELF and tag fuzzer with clang"
      VERBATIM)

    # Seeds: module files of this build (classic, accessor, legacy) and, when
    # built, of the other ELF class.
    set(seeds ${fuzz_dir}/seeds)
    set(seed_copies "")
    foreach(m all_high2 all_high2v2 logic)
      list(APPEND seed_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mod_${m}> ${seeds}/${m}.so)
    endforeach()
    foreach(f ${foreign_files})
      get_filename_component(n ${f} NAME)
      list(APPEND seed_copies COMMAND ${CMAKE_COMMAND} -E copy ${f} ${seeds}/other_class_${n})
    endforeach()
    add_custom_command(OUTPUT ${fuzz_dir}/seeds.stamp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds} ${fuzz_dir}/corpus ${fuzz_dir}/artifacts
      ${seed_copies}
      COMMAND ${CMAKE_COMMAND} -E touch ${fuzz_dir}/seeds.stamp
      DEPENDS mod_all_high2 mod_all_high2v2 mod_logic ${foreign_files}
      COMMENT "Copying module files into the fuzz seed corpus"
      VERBATIM)
    add_custom_target(elf_tags_fuzzer ALL DEPENDS ${fuzzer} ${fuzz_dir}/seeds.stamp)

    add_test(NAME fuzz_elf_tags
      COMMAND ${fuzzer} -max_total_time=${FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
              -artifact_prefix=${fuzz_dir}/artifacts/ -print_final_stats=1
              ${fuzz_dir}/corpus ${seeds})
    math(EXPR fuzz_timeout "${FUZZ_SECONDS} + 120")
    set_tests_properties(fuzz_elf_tags PROPERTIES LABELS fuzz TIMEOUT ${fuzz_timeout})
  endif()
endif()
