# The pose and interpreter-support modules, each linked with the stand-ins of
# the outside pieces it calls. These programs load no module file.
set(zeph_dir ${CMAKE_CURRENT_LIST_DIR})
function(add_zeph_suite name)
  cmake_parse_arguments(Z "" "" "SOURCES;LINK" ${ARGN})
  list(TRANSFORM Z_SOURCES PREPEND ${zeph_dir}/)
  add_executable(${name} ${Z_SOURCES})
  target_link_libraries(${name} PRIVATE ${Z_LINK} gtest gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

add_zeph_suite(zeph_pose_tests SOURCES pose_test.cpp LINK nine_axis_point placement)
# rtapi_snprintf comes from the stand-in RTAPI core.
add_zeph_suite(zeph_settings_tests SOURCES startup_switches_test.cpp typed_settings_test.cpp
  LINK startup_switches typed_settings_lookup standin_platform)
add_zeph_suite(zeph_state_tag_tests SOURCES state_tag_test.cpp LINK gcode_context_stamp)
