# Module files: ELF shared objects with the frame compiled in, exporting only
# the entry points, the small-file calls and the module information.
set(MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
set(MODULE_COMPILE_OPTIONS -fno-exceptions -fno-rtti -fno-toplevel-reorder -fno-threadsafe-statics)
set(ALL_MODULES "" CACHE INTERNAL "")
# Installed module directory, named by RTLIB_DIR in the installed rtapi.ini.
set(MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/orvane/modules)
if(IS_ABSOLUTE ${MODULE_INSTALL_DIR})
  set(MODULE_INSTALL_ROOT ${MODULE_INSTALL_DIR})
else()
  set(MODULE_INSTALL_ROOT "\${CMAKE_INSTALL_PREFIX}/${MODULE_INSTALL_DIR}") # the prefix as installed
endif()

# add_module(<module name> SOURCES <files> [ACCESSOR] [MATH] [DEFINES <d>...])
function(add_module name)
  cmake_parse_arguments(M "ACCESSOR;MATH" "" "SOURCES;DEFINES" ${ARGN})
  set(t mod_${name})
  # While a block is being written its list may name a source not yet there.
  if(SKIP_MISSING_BLOCKS)
    foreach(src ${M_SOURCES})
      if(NOT EXISTS ${src})
        message(STATUS "skipping module ${name}: ${src} is missing")
        return()
      endif()
    endforeach()
  endif()
  add_library(${t} MODULE ${M_SOURCES} $<TARGET_OBJECTS:frame_objects>)
  set_target_properties(${t} PROPERTIES OUTPUT_NAME ${name} PREFIX "" SUFFIX ".so"
                        LIBRARY_OUTPUT_DIRECTORY ${MODULE_DIR})
  if(M_ACCESSOR)
    set(acc 1)
  else()
    set(acc 0)
  endif()
  target_compile_definitions(${t} PRIVATE FRAME_MODULE_NAME="${name}" FRAME_ACCESSOR=${acc} ${M_DEFINES})
  target_compile_options(${t} PRIVATE ${MODULE_COMPILE_OPTIONS})
  target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR}/src/frame/include)
  # libgcc helpers (64-bit division, conversions on ARM) come from the static
  # libgcc, so the module needs no libgcc_s.
  target_link_options(${t} PRIVATE -static-libgcc -Wl,--as-needed -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module.map)
  set(needed build_constants settings_reader)
  if(M_MATH)
    list(APPEND needed numeric_routines)
  endif()
  target_link_libraries(${t} PRIVATE -Wl,--no-as-needed ${needed} -Wl,--as-needed)
  set(ALL_MODULES ${ALL_MODULES} ${name} CACHE INTERNAL "")
  # The module file, and beside it the name the runtime's tag reader opens:
  # RTLIB_DIR, "/mod", the module name and ".so".
  install(TARGETS ${t} LIBRARY DESTINATION ${MODULE_INSTALL_DIR} COMPONENT runtime)
  install(CODE "file(CREATE_LINK ${name}.so \"\$ENV{DESTDIR}${MODULE_INSTALL_ROOT}/mod${name}.so\" SYMBOLIC)"
          COMPONENT runtime)
endfunction()

# add_block(<source> CLASSIC <name> ACCESSOR <name> [MATH]): a block built in
# one or both pin models from one source.
function(add_block source)
  cmake_parse_arguments(B "MATH" "CLASSIC;ACCESSOR" "DEFINES" ${ARGN})
  set(extra "")
  if(B_MATH)
    set(extra MATH)
  endif()
  if(B_CLASSIC)
    add_module(${B_CLASSIC} SOURCES ${source} ${extra} DEFINES ${B_DEFINES})
  endif()
  if(B_ACCESSOR)
    add_module(${B_ACCESSOR} SOURCES ${source} ACCESSOR ${extra} DEFINES ${B_DEFINES})
  endif()
endfunction()
