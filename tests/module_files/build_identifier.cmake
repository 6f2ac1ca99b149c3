# Checks that the build-constants library carries the commit of the tree.
execute_process(COMMAND git -C "${SRC}" rev-parse HEAD OUTPUT_VARIABLE sha
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  set(sha "0000000000000000000000000000000000000000")
endif()
file(STRINGS "${LIB}" found REGEX "^[0-9a-f]+$" LENGTH_MINIMUM 40)
list(FIND found "${sha}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "build identifier ${sha} not found in ${LIB} (found: ${found})")
endif()
