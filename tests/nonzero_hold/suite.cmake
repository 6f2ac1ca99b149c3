# nonzero_holdv2: in-process against the stand-in client libraries, and as a
# process that a test drives through the HAL segment and kills.
string(REPLACE ";" "|" hold_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_executable(nonzero_hold_tests ${CMAKE_CURRENT_LIST_DIR}/nonzero_hold_test.cpp)
target_link_libraries(nonzero_hold_tests PRIVATE nonzero_hold_objects hal_program_client rtapi_program_client
  gtest gtest_main)
target_include_directories(nonzero_hold_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(nonzero_hold_tests PRIVATE NONZERO_HOLD="$<TARGET_FILE:nonzero_holdv2>"
  CHILD_LAUNCHER="${hold_launcher}")
add_dependencies(nonzero_hold_tests nonzero_holdv2)
add_test(NAME nonzero_hold_tests COMMAND nonzero_hold_tests)
