# The widget and dialog shortcuts in an X server that the test program starts
# itself (Xvfb). Screenshots of the dialogs go to screenshots/ in this build
# directory. Only where the library is built (GTK+ 2 found for the target).
if(TARGET widget_shortcuts)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_executable(widget_shortcuts_tests ${CMAKE_CURRENT_LIST_DIR}/widget_shortcuts_test.cpp)
  target_link_libraries(widget_shortcuts_tests PRIVATE widget_shortcuts PkgConfig::X11 gtest gtest_main)
  target_compile_definitions(widget_shortcuts_tests PRIVATE SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
  if(CMAKE_CROSSCOMPILING)
    # Under qemu-arm the program runs on Debian's armhf run-time libraries
    # (installed with the armhf GTK+ 2 packages), not the cross compiler's
    # sysroot, whose C library does not match the armhf toolkit libraries.
    find_program(QEMU_ARM qemu-arm REQUIRED)
    add_test(NAME widget_shortcuts_tests COMMAND ${QEMU_ARM} $<TARGET_FILE:widget_shortcuts_tests>)
  else()
    add_test(NAME widget_shortcuts_tests COMMAND widget_shortcuts_tests)
  endif()
  # The font library keeps caches until exit; the leak checker is told so.
  set_tests_properties(widget_shortcuts_tests PROPERTIES LABELS "widgets" TIMEOUT 600
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/toolkit.supp")
endif()
