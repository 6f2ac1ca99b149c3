# The stand-in client libraries that programs link, seen from a program and
# from another process that opens the same POSIX objects.
add_executable(program_client_tests ${CMAKE_CURRENT_LIST_DIR}/client_test.cpp)
target_link_libraries(program_client_tests PRIVATE hal_program_client rtapi_program_client gtest gtest_main)
add_test(NAME program_client_tests COMMAND program_client_tests)
