# Timing diagnostics, operator-input helpers and test stimulus.
set(ds ${CMAKE_CURRENT_LIST_DIR})
add_block(${ds}/jitter_histogram.cpp CLASSIC jitter_histogram ACCESSOR jitter_histogramv2)
add_block(${ds}/cycle_jitter_meter.cpp CLASSIC cycle_jitter_meter ACCESSOR cycle_jitter_meterv2)
add_block(${ds}/pendant_assist.cpp CLASSIC pendant_assist MATH)
add_block(${ds}/stick_response_curve.cpp CLASSIC stick_response_curve MATH)
add_module(waveform_source SOURCES ${ds}/waveform_source.cpp MATH)
# Calls the math library without naming it: the host has loaded it globally.
add_block(${ds}/shuttle_move_trial.cpp CLASSIC shuttle_move_trial)
