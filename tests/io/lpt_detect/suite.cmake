# The parallel-port probe stub.
add_suite(lpt_detect_tests lpt_detect_test.cpp MODULES lpt_detect)
