# The shared-segment access library: POSIX shared memory, and the driver back
# end through a stand-in for the driver's device.
add_library(shmdrv_standin SHARED ${CMAKE_CURRENT_LIST_DIR}/shmdrv_standin.c)
target_include_directories(shmdrv_standin PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(shmdrv_standin PUBLIC shared_segment_access PRIVATE ${CMAKE_DL_LIBS})

add_executable(segment_peer ${CMAKE_CURRENT_LIST_DIR}/segment_peer.cpp)
target_link_libraries(segment_peer PRIVATE shared_segment_access shmdrv_standin)

string(REPLACE ";" "|" segment_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")
# These programs load no module file, so they do without the platform fixture.
set(posix_sources posix_segment_test.cpp)
set(driver_sources driver_segment_test.cpp own_flag.c)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/own_flag.c PROPERTIES COMPILE_OPTIONS -fno-sanitize=address)
foreach(kind posix driver)
  set(suite segment_${kind}_tests)
  list(TRANSFORM ${kind}_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${suite} ${${kind}_sources})
  target_link_libraries(${suite} PRIVATE shared_segment_access gtest gtest_main ${CMAKE_DL_LIBS})
  if(kind STREQUAL driver)
    target_link_libraries(${suite} PRIVATE shmdrv_standin)
  endif()
  add_dependencies(${suite} segment_peer)
  target_include_directories(${suite} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${suite} PRIVATE PEER="$<TARGET_FILE:segment_peer>"
                             CHILD_LAUNCHER="${segment_launcher}")
  add_test(NAME ${suite} COMMAND ${suite})
endforeach()
