# Operator-input helpers: the jog-pendant assistant and the joystick response
# curve.
add_suite(operator_input_tests interface_test.cpp operator_input_test.cpp MODULES pendant_assist stick_response_curve)
