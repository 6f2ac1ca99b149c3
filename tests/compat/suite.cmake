# The runtime compatibility layer: the programs' build (all nine calls
# exported) and the modules' copy, read through real module files.

# Module files of the other ELF class (ARM files on x86_64 and the other way
# round), built from a block's source with the other compiler when it is there.
if(CMAKE_CROSSCOMPILING)
  find_program(FOREIGN_CXX NAMES g++ c++)
  set(foreign_flags "")
else()
  find_program(FOREIGN_CXX NAMES arm-linux-gnueabihf-g++)
  set(foreign_flags -mfloat-abi=hard -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
endif()
set(foreign_dir "")
set(foreign_files "")
if(FOREIGN_CXX)
  set(foreign_dir ${CMAKE_CURRENT_BINARY_DIR}/foreign_modules)
  set(frame_sources ${PROJECT_SOURCE_DIR}/src/frame/frame.cpp ${PROJECT_SOURCE_DIR}/src/frame/legacy.cpp
      ${PROJECT_SOURCE_DIR}/src/frame/rtapi_compat.cpp)
  set(block ${PROJECT_SOURCE_DIR}/src/components/logic/all_high2.cpp)
  foreach(variant "all_high2:0" "all_high2v2:1")
    string(REPLACE ":" ";" variant ${variant})
    list(GET variant 0 name)
    list(GET variant 1 accessor)
    add_custom_command(OUTPUT ${foreign_dir}/${name}.so
      COMMAND ${CMAKE_COMMAND} -E make_directory ${foreign_dir}
      COMMAND ${FOREIGN_CXX} -std=c++20 -O1 -fPIC -shared -ffp-contract=off ${MODULE_COMPILE_OPTIONS}
              ${foreign_flags} -DFRAME_MODULE_NAME=\"${name}\" -DFRAME_ACCESSOR=${accessor}
              -I${PROJECT_SOURCE_DIR}/src/frame/include -I${PROJECT_SOURCE_DIR}/src/libraries/build_constants
              -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module.map
              -o ${foreign_dir}/${name}.so ${block} ${frame_sources}
      DEPENDS ${block} ${frame_sources}
      COMMENT "Building ${name}.so for the other ELF class"
      VERBATIM)
    list(APPEND foreign_files ${foreign_dir}/${name}.so)
  endforeach()
endif()
add_custom_target(foreign_modules DEPENDS ${foreign_files})

string(REPLACE ";" "|" child_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")

add_executable(compat_probe ${CMAKE_CURRENT_LIST_DIR}/compat_probe.cpp)
target_link_libraries(compat_probe PRIVATE rtapi_compat_program standin_platform)

add_suite(compat_tests compat_test.cpp MODULES all_high2 all_high2v2 logic)
target_link_libraries(compat_tests PRIVATE rtapi_compat_program)
add_dependencies(compat_tests compat_probe foreign_modules)
target_compile_definitions(compat_tests PRIVATE
  PROBE="$<TARGET_FILE:compat_probe>" CHILD_LAUNCHER="${child_launcher}" FOREIGN_MODULE_DIR="${foreign_dir}")
target_include_directories(compat_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
