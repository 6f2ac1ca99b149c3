add_suite(conversions_tests conversions_test.cpp
  MODULES cast_bit_s32 cast_bit_u32 cast_bit_s64 cast_bit_u64
          cast_float_s32 cast_float_u32 cast_float_s64 cast_float_u64
          cast_s32_bit cast_s32_float cast_s32_u32 cast_u32_bit cast_u32_float cast_u32_s32
          cast_s64_bit cast_s64_float cast_s64_s32 cast_s64_u32 cast_s64_u64
          cast_u64_bit cast_u64_float cast_u64_s32 cast_u64_s64 cast_u64_u32)
