add_suite(arithmetic_ops_tests cases.cpp float_blocks_test.cpp integer_blocks_test.cpp interface_test.cpp
  MODULES adder2 adder2v2 adder_n adder_nv2 bias_n invert invertv2 magnitude_float magnitude_floatv2
          neutral_band neutral_bandv2 norm3 norm3v2 offset offsetv2 product2 product2v2 quotient2 quotient2v2
          scale scalev2 sign_bias sign_biasv2 sign_flip sign_flipv2 bit_scorer bit_scorerv2
          magnitude_s32 magnitude_s32v2 magnitude_s64)
