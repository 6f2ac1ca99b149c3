# The I/O family's blocks: the Zedboard GPIO driver and the parallel-port
# stub.
set(io ${CMAKE_CURRENT_LIST_DIR})
add_module(soc_pin_bank SOURCES ${io}/soc_pin_bank.cpp)
add_module(lpt_detect SOURCES ${io}/lpt_detect.cpp)
