add_suite(gearing_tests gearing_test.cpp MODULES master_slave_gearing master_slave_gearingv2)

# Both functs on real threads: run under the thread sanitizer in CI.
add_suite(gearing_threads_tests gearing_threads_test.cpp MODULES master_slave_gearingv2 LABELS threads)
if(TARGET gearing_threads_tests)
  target_include_directories(gearing_threads_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/components/machine)
  set_tests_properties(gearing_threads_tests PROPERTIES TIMEOUT 300)
endif()

# On ARM the two functs carry the exclusive doubleword accesses and barriers
# themselves. Runs natively, on the module file.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  add_test(NAME gearing_disassembly
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/functs_disassembly.sh arm-linux-gnueabihf-objdump
            ${MODULE_DIR}/master_slave_gearingv2.so)
endif()
