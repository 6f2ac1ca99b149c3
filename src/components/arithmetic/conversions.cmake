# The conversion family: one source, one module per ordered pair of types.
foreach(pair
    bit_s32 bit_u32 bit_s64 bit_u64
    float_s32 float_u32 float_s64 float_u64
    s32_bit s32_float s32_u32
    u32_bit u32_float u32_s32
    s64_bit s64_float s64_s32 s64_u32 s64_u64
    u64_bit u64_float u64_s32 u64_s64 u64_u32)
  add_module(cast_${pair} SOURCES ${CMAKE_CURRENT_LIST_DIR}/cast.cpp DEFINES CAST_PAIR=cast_${pair})
endforeach()
