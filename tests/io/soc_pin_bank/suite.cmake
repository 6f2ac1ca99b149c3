# The Zedboard GPIO driver, soc_pin_bank, runs against a fake register page:
# a test-only preload library stands files in for the memory device and the
# CPU description. Under qemu-arm the library goes to the emulated program
# through QEMU_SET_ENV.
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
