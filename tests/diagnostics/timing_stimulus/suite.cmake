# Timing diagnostics and test stimulus.
add_suite(diagnostics_stimulus_tests interface_test.cpp timing_test.cpp stimulus_test.cpp
  MODULES jitter_histogram jitter_histogramv2 cycle_jitter_meter cycle_jitter_meterv2 waveform_source
          shuttle_move_trial)

# A host that has not loaded the math library: in a process of its own, since
# the library once loaded stays loaded.
add_suite(host_without_math_tests host_without_math_test.cpp MODULES shuttle_move_trial waveform_source)
