# The oscilloscope's sampling module.
add_module(waveform_sampler SOURCES ${CMAKE_CURRENT_LIST_DIR}/waveform_sampler.cpp)
