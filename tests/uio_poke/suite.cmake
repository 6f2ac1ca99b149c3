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
target_include_directories(uio_poke_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(uio_poke_tests PRIVATE UIO_POKE="$<TARGET_FILE:uio_poke>"
  FAKE_UIO_PATHS="$<TARGET_FILE:fake_uio_paths>" CHILD_LAUNCHER="${uio_launcher}")
add_dependencies(uio_poke_tests uio_poke fake_uio_paths)
add_test(NAME uio_poke_tests COMMAND uio_poke_tests)

# The fuzz target: arbitrary command lines against a window of exactly the
# mapped size, so an access outside it is caught. Seeds: the command lines of
# the option table, each argument ended by NUL, written by one shell command.
set(uio_seed_lines "")
set(n 0)
foreach(seed "-h" "-r 0x10" "-r 16" "-w 0x10 0xdeadbeef" "-w 8" "-x 4" "r 65532" "-w 0xfffc -1")
  list(APPEND uio_seed_lines "printf '%s\\0' ${seed} > \"$1/seed${n}\"")
  math(EXPR n "${n} + 1")
endforeach()
list(JOIN uio_seed_lines " && " uio_seed_script)
set(uio_src ${PROJECT_SOURCE_DIR}/src/executables/uio_poke/src)
add_fuzz_target(uio_poke_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uio_poke_fuzzer.cpp ${uio_src}/uio_poke.cpp
  INCLUDES ${uio_src} ${PROJECT_SOURCE_DIR}/src/frame/include
  DEPENDS ${uio_src}/uio_poke.hpp
  SEED_COMMAND sh -c ${uio_seed_script} sh \${FUZZ_SEEDS})
