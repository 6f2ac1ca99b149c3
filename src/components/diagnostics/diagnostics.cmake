# The diagnostics family's blocks.
set(dg ${CMAKE_CURRENT_LIST_DIR})

# Timing diagnostics.
add_block(${dg}/jitter_histogram.cpp CLASSIC jitter_histogram ACCESSOR jitter_histogramv2)
add_block(${dg}/cycle_jitter_meter.cpp CLASSIC cycle_jitter_meter ACCESSOR cycle_jitter_meterv2)

# Test stimulus: a signal generator and a shuttle-move trial.
add_module(waveform_source SOURCES ${dg}/waveform_source.cpp MATH)
# Calls the math library without naming it: the host has loaded it globally.
add_block(${dg}/shuttle_move_trial.cpp CLASSIC shuttle_move_trial)

# The oscilloscope's sampling module.
add_module(waveform_sampler SOURCES ${dg}/waveform_sampler.cpp)

# Fault provokers and the exception monitor; the thread creator and the API
# demonstrations.
add_module(exception_watch SOURCES ${dg}/exception_watch.cpp)
add_module(stall_injector SOURCES ${dg}/stall_injector.cpp)
add_module(die SOURCES ${dg}/die.cpp)
add_module(threads SOURCES ${dg}/threads.cpp)
add_module(creation_args_demo SOURCES ${dg}/creation_args_demo.cpp)
add_block(${dg}/invocation_counter.cpp CLASSIC invocation_counter ACCESSOR invocation_counterv2)
add_module(funct_kinds_showcase SOURCES ${dg}/funct_kinds_showcase.cpp)
add_module(heap_exercise SOURCES ${dg}/heap_exercise.cpp)
add_module(remote SOURCES ${dg}/remote.cpp)
