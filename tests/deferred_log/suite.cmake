# The non-blocking log client against real sockets standing in for the system
# logger. The test program defines connect() and open() itself (redirect.c) so
# that the library's fixed logger and console paths reach the test's own.
# The library keeps its state for the life of the process, so every test runs
# in a process of its own.
include(GoogleTest)
add_executable(log_sender_tests ${CMAKE_CURRENT_LIST_DIR}/log_sender_test.cpp ${CMAKE_CURRENT_LIST_DIR}/redirect.c)
target_link_libraries(log_sender_tests PRIVATE deferred_log_sender gtest gtest_main ${CMAKE_DL_LIBS})
set_target_properties(log_sender_tests PROPERTIES ENABLE_EXPORTS ON)
gtest_add_tests(TARGET log_sender_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_sender_test.cpp
  TEST_LIST log_sender_cases)
set_tests_properties(${log_sender_cases} PROPERTIES LABELS "log_sender" TIMEOUT 600)
