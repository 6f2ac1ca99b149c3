# cmake --install into SCRATCH/root as DESTDIR, then:
#  - the layout: module files and the tag reader's names for them in the
#    module directory, libraries with their SONAME links, headers, rtapi.ini
#    naming the module directory, nothing of the stand-in platform, and no
#    search path into the build tree in what was installed;
#  - the host loads an installed module found through RTAPI_INI and
#    RTLIB_DIR, and a program carrying the runtime layer reads its tags.
function(fail)
  message(FATAL_ERROR ${ARGN})
endfunction()
function(expect_file path)
  if(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
    fail("not installed: ${path}")
  endif()
endfunction()
# Runs a command with the runtime's environment; sets out, err, rc.
macro(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
endmacro()

set(root ${SCRATCH}/root)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(ENV{DESTDIR} ${root})
run(${CMAKE_COMMAND} --install ${BUILD})
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}\n${err}")
endif()

# rtapi.ini in the configuration directory names the module directory.
set(ini ${root}${CONFIG_DIR}/rtapi.ini)
expect_file(${ini})
file(READ ${ini} ini_text)
set(rtlib ${PREFIX}/${LIBDIR}/${MODULE_SUBDIR})
if(NOT ini_text STREQUAL "[global]\nRTLIB_DIR=${rtlib}\n")
  fail("${ini} holds:\n${ini_text}")
endif()

# Exactly the module files of the build, each with its "mod" name beside it.
file(GLOB built RELATIVE ${MODULES} ${MODULES}/*.so)
file(GLOB installed RELATIVE ${root}${rtlib} ${root}${rtlib}/*)
list(LENGTH built n)
if(n LESS 2)
  fail("no module files in ${MODULES}")
endif()
set(want ${built})
foreach(m ${built})
  list(APPEND want mod${m})
  file(READ_SYMLINK ${root}${rtlib}/mod${m} target)
  if(NOT target STREQUAL m)
    fail("${rtlib}/mod${m} does not name ${m}")
  endif()
endforeach()
list(SORT want)
list(SORT installed)
if(NOT want STREQUAL installed)
  fail("module directory holds\n${installed}\nexpected\n${want}")
endif()

# Libraries with their SONAME links, headers.
set(lib ${root}${PREFIX}/${LIBDIR})
foreach(f libbuild_constants.so libshared_segment_access.so libshared_segment_access.so.0)
  expect_file(${lib}/${f})
endforeach()
if(NOT IS_SYMLINK ${lib}/libshared_segment_access.so)
  fail("libshared_segment_access.so is not a link to the versioned file")
endif()
foreach(h build_constants.h shared_segment_access.h)
  expect_file(${root}${PREFIX}/${INCLUDEDIR}/orvane/${h})
endforeach()

# Nothing of the stand-in platform or of the tests.
file(GLOB_RECURSE all LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
foreach(f ${all})
  if(f MATCHES "standin|settings_reader|numeric_routines|halhost|gtest|_test|compat_probe")
    fail("installed a piece of the stand-in platform or of the tests: ${f}")
  endif()
endforeach()

# No search path into the build tree in the installed objects.
if(READELF)
  foreach(f ${all})
    if(f MATCHES "\\.so")
      run(${READELF} -d ${root}/${f})
      if(out MATCHES "R(UN)?PATH")
        fail("${f} keeps a search path:\n${out}")
      endif()
    endif()
  endforeach()
endif()

# The runtime's view: a configuration file whose RTLIB_DIR is the installed
# module directory (under the scratch root), the installed libraries first.
# The ini library, the math library and the cores come from the stand-in.
unset(ENV{STANDIN_MODULE_DIR})
file(WRITE ${SCRATCH}/rtapi.ini "[global]\nRTLIB_DIR=${root}${rtlib}\n")
file(MAKE_DIRECTORY ${SCRATCH}/empty)
file(WRITE ${SCRATCH}/empty.ini "[global]\nRTLIB_DIR=${SCRATCH}/empty\n")
set(ENV{LD_LIBRARY_PATH} "${lib}:${PLATFORM_LIBS}")
# An emulator that sets the program's library path itself gets these
# directories in front of its own.
foreach(v HOST PROBE)
  list(TRANSFORM ${v} REPLACE "^LD_LIBRARY_PATH=" "LD_LIBRARY_PATH=${lib}:${PLATFORM_LIBS}:")
endforeach()

set(ENV{RTAPI_INI} ${SCRATCH}/rtapi.ini)
run(${HOST} ${SCRIPT})
if(NOT rc EQUAL 0 OR NOT out STREQUAL "g.out = TRUE\n")
  fail("the host did not run the installed module (${rc}):\n${out}\n${err}")
endif()
foreach(c "all_high2v2=1" "all_high2=1" "logic=0" "not_there=-1")
  string(REPLACE "=" ";" c ${c})
  list(GET c 0 m)
  list(GET c 1 tags)
  run(${PROBE} tags ${m})
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${tags}\n")
    fail("tags of the installed ${m}: ${out}${err}(expected ${tags})")
  endif()
endforeach()

# The same host with a module directory that is empty finds nothing: the
# module above came from RTLIB_DIR.
set(ENV{RTAPI_INI} ${SCRATCH}/empty.ini)
run(${HOST} ${SCRIPT})
if(rc EQUAL 0)
  fail("the host loaded all_high2v2 from an empty RTLIB_DIR:\n${out}")
endif()

file(REMOVE_RECURSE ${SCRATCH})
