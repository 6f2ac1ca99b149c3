# The programs as processes: exact texts, exit statuses and signals, with the
# test playing the other side through the client libraries' shared-memory
# names. nm checks that each program exports exactly its own symbols.
string(REPLACE ";" "|" program_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")

add_executable(fifo_tap_tests ${CMAKE_CURRENT_LIST_DIR}/fifo_tap_test.cpp)
target_link_libraries(fifo_tap_tests PRIVATE fifo_reader gtest gtest_main rt)
target_include_directories(fifo_tap_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/platform/program_client/include)
target_compile_definitions(fifo_tap_tests PRIVATE FIFO_TAP="$<TARGET_FILE:fifo_tap>"
                           CHILD_LAUNCHER="${program_launcher}")
add_dependencies(fifo_tap_tests fifo_tap)
add_test(NAME fifo_tap_tests COMMAND fifo_tap_tests)

add_executable(mutex_watch_tests ${CMAKE_CURRENT_LIST_DIR}/mutex_watch_test.cpp)
target_link_libraries(mutex_watch_tests PRIVATE gtest gtest_main rt)
target_include_directories(mutex_watch_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(mutex_watch_tests PRIVATE MUTEX_WATCH="$<TARGET_FILE:mutex_watch>"
                           CHILD_LAUNCHER="${program_launcher}")
add_dependencies(mutex_watch_tests mutex_watch)
add_test(NAME mutex_watch_tests COMMAND mutex_watch_tests)

# Exported symbols: the compatibility layer's nine calls in every program that
# carries it, and the watcher's three integers. A sanitizer runtime adds its
# own exports, so the check runs in plain builds only.
if(NOT SANITIZE)
  set(compat_calls check_rtapi_config_open get_rtapi_param get_rtapi_config rtapi_fs_write rtapi_fs_read
      get_elf_section get_caps get_cap rtapi_get_tags)
  add_test(NAME fifo_tap_exports
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:fifo_tap> ${compat_calls})
  add_test(NAME mutex_watch_exports
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:mutex_watch> ${compat_calls}
            page_size shmdrv_loaded rtapi_instance)
endif()
