# The runtime libraries' files: SONAME, exported names and needed libraries.
function(check_library target soname exports needed)
  set(sanitized OFF)
  if(SANITIZE)
    set(sanitized ON)
  endif()
  if(TARGET ${target})
    add_test(NAME library_file_${target}
      COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DLIB=$<TARGET_FILE:${target}> -DSONAME=${soname}
              "-DEXPORTS=${exports}" "-DNEEDED=${needed}" -DSANITIZED=${sanitized} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_library.cmake)
  endif()
endfunction()

check_library(deferred_log_sender libdeferred_log_sender.so.0
  "openlog_async;setlogmask_async;tunelog_async;async_log_open;log_fd_async;syslog_async;vsyslog_async;log_write_async;closelog_async"
  "libc.so.6")
check_library(widget_shortcuts libwidget_shortcuts.so.0
  "gtk_label_new_in_box;gtk_vseparator_new_in_box;gtk_hseparator_new_in_box;gtk_vbox_new_in_box;gtk_hbox_new_in_box;gtk_vbox_framed_new_in_box;gtk_hbox_framed_new_in_box;gtk_label_set_text_if;gtk_label_size_to_fit;dialog_generic_msg;dialog_generic_button1;dialog_generic_button2;dialog_generic_button3;dialog_generic_button4;dialog_generic_destroyed"
  "libgtk-x11-2.0.so.0;libgobject-2.0.so.0;libc.so.6")
