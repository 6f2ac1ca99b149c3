# Writes the commit of the source tree into a header, touching it only when
# the commit changes. Run at every build.
execute_process(COMMAND git -C "${SRC}" rev-parse HEAD
                OUTPUT_VARIABLE sha OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT sha MATCHES "^[0-9a-f]+$")
  set(sha "0000000000000000000000000000000000000000")
endif()
string(LENGTH "${sha}" len)
if(NOT len EQUAL 40)
  message(FATAL_ERROR "commit id '${sha}' is not 40 hex digits")
endif()
set(text "#define BUILD_SHA \"${sha}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUT}" "${text}")
endif()
