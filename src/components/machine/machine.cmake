# The machine family's blocks.
set(mc ${CMAKE_CURRENT_LIST_DIR})

# Machine-control blocks: gantry coupling, simulated hardware, spindle and
# station helpers, motor-drive helpers, torch height control.
add_block(${mc}/gantry.cpp CLASSIC gantry)
add_block(${mc}/tandem_axis_squaring.cpp CLASSIC tandem_axis_squaring)
add_module(quadrature_source SOURCES ${mc}/quadrature_source.cpp)
add_block(${mc}/rotary_position_integrator.cpp CLASSIC rotary_position_integrator
          ACCESSOR rotary_position_integratorv2 MATH)
add_block(${mc}/command_echo_axis.cpp CLASSIC command_echo_axis)
add_block(${mc}/ball_contact_model.cpp CLASSIC ball_contact_model ACCESSOR ball_contact_modelv2)
add_block(${mc}/speed_range_selector.cpp CLASSIC speed_range_selector ACCESSOR speed_range_selectorv2)
add_block(${mc}/orient.cpp CLASSIC orient ACCESSOR orientv2 MATH)
add_block(${mc}/station_positioner.cpp ACCESSOR station_positionerv2)
add_block(${mc}/signed_drive_splitter.cpp CLASSIC signed_drive_splitter ACCESSOR signed_drive_splitterv2)
add_block(${mc}/sixstep_commutator.cpp CLASSIC sixstep_commutator ACCESSOR sixstep_commutatorv2)
add_module(arc_voltage_standoff SOURCES ${mc}/arc_voltage_standoff.cpp)
add_module(arc_standoff_stepped SOURCES ${mc}/arc_standoff_stepped.cpp)

# Electronic gearing between two encoders: the classic channel module and the
# instantiable accessor module whose two functs serve every instance.
add_module(master_slave_gearing SOURCES ${mc}/master_slave_gearing.cpp)
add_module(master_slave_gearingv2 SOURCES ${mc}/master_slave_gearingv2.cpp ACCESSOR)

# Operator-input helpers: the jog pendant and the joystick response curve.
add_block(${mc}/pendant_assist.cpp CLASSIC pendant_assist MATH)
add_block(${mc}/stick_response_curve.cpp CLASSIC stick_response_curve MATH)
