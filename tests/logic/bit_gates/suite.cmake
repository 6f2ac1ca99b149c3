add_suite(logic_tests bit_gates_test.cpp
  MODULES all_high2 all_high2v2 any_high2 any_high2v2 parity2 parity2v2 vote3 vote3v2 not notv2
          gated_drive_bit gated_drive_bitv2 all_high_nv2 any_high_n any_high_nv2 logic)
