add_suite(machine_control_tests gantry_test.cpp simulated_hardware_test.cpp spindle_station_test.cpp
          motor_drive_test.cpp torch_height_test.cpp
  MODULES gantry tandem_axis_squaring quadrature_source rotary_position_integrator rotary_position_integratorv2
          command_echo_axis ball_contact_model ball_contact_modelv2 speed_range_selector speed_range_selectorv2
          orient orientv2 station_positionerv2 signed_drive_splitter signed_drive_splitterv2
          sixstep_commutator sixstep_commutatorv2 arc_voltage_standoff arc_standoff_stepped)
target_include_directories(machine_control_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/components/machine)
# Read and write functs on two OS threads; run under ThreadSanitizer in CI.
add_suite(machine_control_threads two_threads_test.cpp
  MODULES gantry tandem_axis_squaring command_echo_axis quadrature_source
  LABELS threads)
