# add_fuzz_target(<name> SOURCES <file>... [INCLUDES <dir>...] [SEEDS <dir>]
#                 [RUN_OPTIONS <libFuzzer flag>...])
#
# Builds the libFuzzer program <name> with clang from the harness and the
# sources it exercises (native builds with BUILD_FUZZERS only), and adds the
# CTest test "fuzz_<name>" (label "fuzz") that runs it for FUZZ_SECONDS on a
# corpus in the build tree, starting from the seed inputs in SEEDS.
function(add_fuzz_target name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;INCLUDES;RUN_OPTIONS" ${ARGN})
  if(NOT BUILD_FUZZERS OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  find_program(FUZZ_CLANG NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
  if(NOT FUZZ_CLANG)
    message(WARNING "BUILD_FUZZERS is on, but clang++ was not found: no fuzz target ${name}")
    return()
  endif()

  set(dir ${CMAKE_BINARY_DIR}/fuzz/${name})
  set(includes "")
  set(headers "")
  foreach(i ${F_INCLUDES})
    list(APPEND includes -I${i})
    file(GLOB h CONFIGURE_DEPENDS ${i}/*.h ${i}/*.hpp)
    list(APPEND headers ${h})
  endforeach()
  add_custom_command(OUTPUT ${dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/corpus ${dir}/artifacts
    COMMAND ${FUZZ_CLANG} -std=c++20 -g -O1 -ffp-contract=off
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            ${includes} -o ${dir}/${name} ${F_SOURCES}
    DEPENDS ${F_SOURCES} ${headers}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${dir}/${name})

  add_test(NAME fuzz_${name}
    COMMAND ${dir}/${name} -max_total_time=${FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${dir}/artifacts/ -print_final_stats=1 ${F_RUN_OPTIONS}
            ${dir}/corpus ${F_SEEDS})
  math(EXPR fuzz_timeout "${FUZZ_SECONDS} + 120")
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT ${fuzz_timeout})
endfunction()
