# Fault provokers and the exception monitor; the thread creator and the API
# demonstrations; hardware I/O.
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
  MODULES threads creation_args_demo invocation_counter invocation_counterv2 funct_kinds_showcase heap_exercise remote
          lpt_detect)

# soc_pin_bank runs against a fake register page: a test-only preload library
# stands files in for the memory device and the CPU description. Under
# qemu-arm the library goes to the emulated program through QEMU_SET_ENV.
add_library(dev_redirect_shim SHARED ${CMAKE_CURRENT_LIST_DIR}/dev_redirect_shim.c)
target_link_libraries(dev_redirect_shim PRIVATE ${CMAKE_DL_LIBS})
add_suite(soc_pin_bank_tests soc_pin_bank_test.cpp MODULES soc_pin_bank)
if(TARGET soc_pin_bank_tests)
  add_dependencies(soc_pin_bank_tests dev_redirect_shim)
  set(shim $<TARGET_FILE:dev_redirect_shim>)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(shim_env "QEMU_SET_ENV=LD_PRELOAD=${shim}")
  else()
    set(shim_env "LD_PRELOAD=${shim}")
  endif()
  if(SANITIZE MATCHES address)
    # The library comes before the sanitizer's runtime in the load order.
    list(APPEND shim_env "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1")
  endif()
  set_tests_properties(soc_pin_bank_tests PROPERTIES ENVIRONMENT "${shim_env}")
endif()

# A fuzz target for soc_pin_bank's reading of the CPU description.
add_fuzz_target(soc_revision_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/soc_revision_fuzzer.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/src/components/io
  DEPENDS ${PROJECT_SOURCE_DIR}/src/components/io/soc_revision.hpp
  SEED_COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/zedboard_cpuinfo.txt \${FUZZ_SEEDS}/
  SEED_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/zedboard_cpuinfo.txt)
