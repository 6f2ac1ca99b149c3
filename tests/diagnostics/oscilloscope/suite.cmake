# The oscilloscope sampler, driven by a test that plays the front end.
add_suite(waveform_sampler_tests waveform_sampler_test.cpp MODULES waveform_sampler)
target_include_directories(waveform_sampler_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/components/diagnostics)
