# Fault provokers and the exception monitor; the thread creator and the API
# demonstrations.
add_suite(exception_watch_tests exception_watch_test.cpp MODULES exception_watch)
# The handler against the funct on two OS threads: run under the thread
# sanitizer in CI.
add_suite(exception_watch_race_tests exception_watch_race_test.cpp MODULES exception_watch LABELS threads)

# The module binds to the sleep this program exports.
add_suite(stall_injector_tests stall_injector_test.cpp MODULES stall_injector)
if(TARGET stall_injector_tests)
  set_target_properties(stall_injector_tests PROPERTIES ENABLE_EXPORTS ON)
endif()

# The fault ends a child host process.
string(REPLACE ";" "|" die_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_suite(die_tests die_test.cpp MODULES die)
if(TARGET die_tests)
  add_dependencies(die_tests halhost)
  target_include_directories(die_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(die_tests PRIVATE HALHOST="$<TARGET_FILE:halhost>" CHILD_LAUNCHER="${die_launcher}")
endif()

add_suite(api_demos_tests api_demos_test.cpp
  MODULES threads creation_args_demo invocation_counter invocation_counterv2 funct_kinds_showcase heap_exercise remote)
