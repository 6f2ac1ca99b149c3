add_suite(sequential_timed_tests driver.cpp sequential_test.cpp timed_test.cpp shape_test.cpp
  MODULES clocked_store clocked_storev2 toggle togglev2 on_off_request on_off_requestv2
          debounce debouncev2 reset resetv2 edge edgev2 tap_sequence timed_pulse timed_pulsev2)
