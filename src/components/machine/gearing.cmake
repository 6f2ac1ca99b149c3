# Electronic gearing between two encoders: the classic channel module and the
# instantiable accessor module whose two functs serve every instance.
add_module(master_slave_gearing SOURCES ${CMAKE_CURRENT_LIST_DIR}/master_slave_gearing.cpp)
add_module(master_slave_gearingv2 SOURCES ${CMAKE_CURRENT_LIST_DIR}/master_slave_gearingv2.cpp ACCESSOR)
