# The soak run: every module file in one host under adversarial pin values.
# Native builds only (under qemu-arm it would take too long); CI runs it in
# the sanitize preset, under the address and undefined-behaviour sanitizers.
if(NOT CMAKE_CROSSCOMPILING)
  add_suite(soak_test soak_test.cpp LABELS soak)
  set_tests_properties(soak_test PROPERTIES TIMEOUT 900)
endif()
