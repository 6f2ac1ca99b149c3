# The programs as processes: exact texts, exit statuses and signals, with the
# test playing the other side through the client libraries' shared-memory
# names. nm checks that each program exports exactly its own symbols.
string(REPLACE ";" "|" program_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")

add_executable(fifo_tap_tests ${CMAKE_CURRENT_LIST_DIR}/fifo_tap_test.cpp)
target_link_libraries(fifo_tap_tests PRIVATE fifo_reader gtest gtest_main rt)
target_include_directories(fifo_tap_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}
  ${PROJECT_SOURCE_DIR}/platform/program_client/include)
target_compile_definitions(fifo_tap_tests PRIVATE FIFO_TAP="$<TARGET_FILE:fifo_tap>"
                           CHILD_LAUNCHER="${program_launcher}")
add_dependencies(fifo_tap_tests fifo_tap)
add_test(NAME fifo_tap_tests COMMAND fifo_tap_tests)
