add_suite(signal_processing_tests statistics_test.cpp smoothing_test.cpp filter_map_test.cpp phase_test.cpp
          counters_test.cpp
  MODULES running_moments running_momentsv2 speed_ratio_scaler speed_ratio_scalerv2
          exp_smoother exp_smootherv2 s32_exp_smoother s32_exp_smootherv2
          time_accumulator time_accumulatorv2 rate_of_change rate_of_changev2 raw_word_scaler
          second_order_filter piecewise_map piecewise_mapv2
          phase_to_stationary2 phase_to_stationary2v2 phase_to_stationary3 phase_to_stationary3v2
          rotating_to_phase3 rotating_to_phase3v2 counter step_tally step_tallyv2)
add_suite(counter_threads_tests counter_threads_test.cpp MODULES counter LABELS threads)
