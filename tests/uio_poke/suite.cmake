# uio_poke: in-process and as a process against a made-up UIO device tree,
# and a libFuzzer target for its command-line handling.

# Test-only preload library that sends the program's UIO paths into the tree.
add_library(fake_uio_paths SHARED ${CMAKE_CURRENT_LIST_DIR}/fake_uio_paths.c)
target_link_libraries(fake_uio_paths PRIVATE ${CMAKE_DL_LIBS})

# Under the emulator the preload goes to the target's loader (-E), not to the
# emulator itself.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(uio_launcher ${CMAKE_CROSSCOMPILING_EMULATOR} -E LD_PRELOAD=$<TARGET_FILE:fake_uio_paths>)
else()
  set(uio_launcher "")
endif()
string(REPLACE ";" "|" uio_launcher "${uio_launcher}")

add_executable(uio_poke_tests ${CMAKE_CURRENT_LIST_DIR}/uio_poke_test.cpp)
target_link_libraries(uio_poke_tests PRIVATE uio_poke_objects rtapi_compat_program rtapi_program_client gtest gtest_main)
target_include_directories(uio_poke_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/compat)
target_compile_definitions(uio_poke_tests PRIVATE UIO_POKE="$<TARGET_FILE:uio_poke>"
  FAKE_UIO_PATHS="$<TARGET_FILE:fake_uio_paths>" CHILD_LAUNCHER="${uio_launcher}")
add_dependencies(uio_poke_tests uio_poke fake_uio_paths)
add_test(NAME uio_poke_tests COMMAND uio_poke_tests)

# The fuzz target: arbitrary command lines against a window of exactly the
# mapped size, so an access outside it is caught.
find_program(FUZZ_CLANG NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
if(BUILD_FUZZERS AND FUZZ_CLANG AND NOT CMAKE_CROSSCOMPILING)
  set(uio_fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_uio_poke)
  set(uio_fuzzer ${uio_fuzz_dir}/uio_poke_fuzzer)
  set(uio_harness ${CMAKE_CURRENT_LIST_DIR}/uio_poke_fuzzer.cpp)
  set(uio_source ${PROJECT_SOURCE_DIR}/src/executables/uio_poke/src/uio_poke.cpp)
  add_custom_command(OUTPUT ${uio_fuzzer}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${uio_fuzz_dir}
    COMMAND ${FUZZ_CLANG} -std=c++20 -g -O1 -ffp-contract=off -fno-exceptions -fno-rtti
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            -I${PROJECT_SOURCE_DIR}/src/executables/uio_poke/src -I${PROJECT_SOURCE_DIR}/src/frame/include
            -o ${uio_fuzzer} ${uio_harness} ${uio_source}
    DEPENDS ${uio_harness} ${uio_source} ${PROJECT_SOURCE_DIR}/src/executables/uio_poke/src/uio_poke.hpp
    COMMENT "Building the uio_poke command-line fuzzer with clang"
    VERBATIM)
  # Seeds: the command lines of the option table, each argument ended by NUL.
  set(uio_seeds ${uio_fuzz_dir}/seeds)
  set(seed_commands "")
  set(n 0)
  foreach(seed "-h" "-r 0x10" "-r 16" "-w 0x10 0xdeadbeef" "-w 8" "-x 4" "r 65532" "-w 0xfffc -1")
    list(APPEND seed_commands COMMAND sh -c "printf '%s\\0' ${seed} > ${uio_seeds}/seed${n}")
    math(EXPR n "${n} + 1")
  endforeach()
  add_custom_command(OUTPUT ${uio_fuzz_dir}/seeds.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${uio_seeds} ${uio_fuzz_dir}/corpus ${uio_fuzz_dir}/artifacts
    ${seed_commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${uio_fuzz_dir}/seeds.stamp
    COMMENT "Writing the uio_poke fuzz seeds"
    VERBATIM)
  add_custom_target(uio_poke_fuzzer ALL DEPENDS ${uio_fuzzer} ${uio_fuzz_dir}/seeds.stamp)

  add_test(NAME fuzz_uio_poke
    COMMAND ${uio_fuzzer} -max_total_time=${FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${uio_fuzz_dir}/artifacts/ -print_final_stats=1
            ${uio_fuzz_dir}/corpus ${uio_seeds})
  math(EXPR uio_fuzz_timeout "${FUZZ_SECONDS} + 120")
  set_tests_properties(fuzz_uio_poke PROPERTIES LABELS fuzz TIMEOUT ${uio_fuzz_timeout})
endif()
