# The motion-message round trip, in-process and as a process.
if(TARGET segment_codec_demo)
  string(REPLACE ";" "|" codec_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")
  add_executable(segment_codec_tests ${CMAKE_CURRENT_LIST_DIR}/segment_codec_test.cpp)
  target_link_libraries(segment_codec_tests PRIVATE segment_codec gtest gtest_main)
  target_include_directories(segment_codec_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(segment_codec_tests PRIVATE DEMO="$<TARGET_FILE:segment_codec_demo>"
    CHILD_LAUNCHER="${codec_launcher}" EXPECTED_DIR="${CMAKE_CURRENT_LIST_DIR}/expected")
  add_dependencies(segment_codec_tests segment_codec_demo)
  add_test(NAME segment_codec_tests COMMAND segment_codec_tests)
endif()
