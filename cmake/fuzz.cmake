# libFuzzer targets, built with clang beside the main build (native builds
# with BUILD_FUZZERS on). One call per parser of outside input:
#
#   add_fuzz_target(<name>
#     SOURCES <file>...             the harness (LLVMFuzzerTestOneInput) and
#                                   any source it needs besides
#     [INCLUDES <dir>...]
#     [DEPENDS <file>...]           headers and included sources to rebuild on
#     [SEED_COMMAND <cmd> <arg>...] writes seed files into ${FUZZ_SEEDS}, the
#                                   seed directory (given as an argument)
#     [SEED_DEPENDS <target|file>...]
#     [SEEDS <dir>]                 seed inputs kept in the source tree
#     [DICT <file>]                 libFuzzer dictionary of the format's words
#     [MAX_LEN <bytes>]             longest input tried (default 4096)
#     [EXCEPTIONS]                  the code under test uses exceptions and RTTI
#     [RUN_OPTIONS <flag>...])      further libFuzzer flags
#
# builds ${CMAKE_BINARY_DIR}/fuzz/<name>/<name> (target <name>) and adds the
# CTest test fuzz_<name without _fuzzer> (label "fuzz"), which runs it in one process for
# FUZZ_SECONDS from a corpus kept in the build tree and the seeds. Failing
# inputs land in fuzz/<name>/artifacts/.
option(BUILD_FUZZERS "Build the libFuzzer targets (native builds with clang)" OFF)
set(FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz test runs")

if(BUILD_FUZZERS AND NOT CMAKE_CROSSCOMPILING)
  find_program(FUZZ_CLANG NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
  if(NOT FUZZ_CLANG)
    message(WARNING "BUILD_FUZZERS is on, but clang++ was not found: no fuzz targets")
  endif()
endif()

function(add_fuzz_target name)
  if(NOT BUILD_FUZZERS OR CMAKE_CROSSCOMPILING OR NOT FUZZ_CLANG)
    return()
  endif()
  cmake_parse_arguments(F "EXCEPTIONS" "DICT;MAX_LEN;SEEDS" "SOURCES;INCLUDES;DEPENDS;SEED_COMMAND;SEED_DEPENDS;RUN_OPTIONS" ${ARGN})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/fuzz/${name})
  set(exe ${dir}/${name})
  set(incs "")
  foreach(i ${F_INCLUDES})
    list(APPEND incs -I${i})
  endforeach()
  set(lang -fno-exceptions -fno-rtti)
  if(F_EXCEPTIONS)
    set(lang "")
  endif()
  # clang sees the project's warnings as well, errors where they are.
  list(APPEND lang -Wall -Wextra)
  if(WARNINGS_AS_ERRORS)
    list(APPEND lang -Werror)
  endif()
  add_custom_command(OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/corpus ${dir}/seeds ${dir}/artifacts
    COMMAND ${FUZZ_CLANG} -std=c++20 -g -O1 -ffp-contract=off ${lang}
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all ${incs} -o ${exe} ${F_SOURCES}
    DEPENDS ${F_SOURCES} ${F_DEPENDS}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  set(outputs ${exe})
  if(F_SEED_COMMAND)
    list(TRANSFORM F_SEED_COMMAND REPLACE "\\\${FUZZ_SEEDS}" "${dir}/seeds")
    add_custom_command(OUTPUT ${dir}/seeds.stamp
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}/seeds
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/seeds
      COMMAND ${F_SEED_COMMAND}
      COMMAND ${CMAKE_COMMAND} -E touch ${dir}/seeds.stamp
      DEPENDS ${F_SEED_DEPENDS}
      COMMENT "Writing the seeds of ${name}"
      VERBATIM)
    list(APPEND outputs ${dir}/seeds.stamp)
  endif()
  add_custom_target(${name} ALL DEPENDS ${outputs})

  set(opts -max_total_time=${FUZZ_SECONDS} -max_len=${F_MAX_LEN} -timeout=10 -rss_limit_mb=2048
           -close_fd_mask=2 -print_final_stats=1 -artifact_prefix=${dir}/artifacts/)
  if(F_DICT)
    list(APPEND opts -dict=${F_DICT})
  endif()
  list(APPEND opts ${F_RUN_OPTIONS})
  # The test is named after the parser: fuzz_elf_tags for elf_tags_fuzzer.
  string(REGEX REPLACE "_fuzzer$" "" parser ${name})
  add_test(NAME fuzz_${parser} COMMAND ${exe} ${opts} ${dir}/corpus ${dir}/seeds ${F_SEEDS})
  math(EXPR limit "${FUZZ_SECONDS} + 120")
  set_tests_properties(fuzz_${parser} PROPERTIES LABELS fuzz TIMEOUT ${limit})
endfunction()
