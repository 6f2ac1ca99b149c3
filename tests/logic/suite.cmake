add_suite(logic_tests bit_gates_test.cpp)
