add_suite(timers_supervision_tests timers_supervision_test.cpp
  MODULES bit_lag bit_lagv2 period timev2 fault_accumulator fault_accumulatorv2 halt_guard halt_guardv2
          thread_breaker watchdog watchdogv2 keepalive_clock keepalive_clockv2 pattern lightness_curve
          lightness_curvev2 message messagev2)
add_suite(timers_supervision_threads concurrency_test.cpp MODULES keepalive_clockv2 watchdogv2 LABELS threads)
