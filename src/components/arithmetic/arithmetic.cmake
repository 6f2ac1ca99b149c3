# The arithmetic family's blocks.

# Sums, products, quotients, offsets, scales and magnitudes.
add_block(${CMAKE_CURRENT_LIST_DIR}/adder2.cpp CLASSIC adder2 ACCESSOR adder2v2)
add_block(${CMAKE_CURRENT_LIST_DIR}/adder_n.cpp CLASSIC adder_n ACCESSOR adder_nv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/bias_n.cpp CLASSIC bias_n)
add_block(${CMAKE_CURRENT_LIST_DIR}/invert.cpp CLASSIC invert ACCESSOR invertv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/magnitude_float.cpp CLASSIC magnitude_float ACCESSOR magnitude_floatv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/neutral_band.cpp CLASSIC neutral_band ACCESSOR neutral_bandv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/norm3.cpp CLASSIC norm3 ACCESSOR norm3v2 MATH)
add_block(${CMAKE_CURRENT_LIST_DIR}/offset.cpp CLASSIC offset ACCESSOR offsetv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/product2.cpp CLASSIC product2 ACCESSOR product2v2)
add_block(${CMAKE_CURRENT_LIST_DIR}/quotient2.cpp CLASSIC quotient2 ACCESSOR quotient2v2)
add_block(${CMAKE_CURRENT_LIST_DIR}/scale.cpp CLASSIC scale ACCESSOR scalev2)
add_block(${CMAKE_CURRENT_LIST_DIR}/sign_bias.cpp CLASSIC sign_bias ACCESSOR sign_biasv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/sign_flip.cpp CLASSIC sign_flip ACCESSOR sign_flipv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/bit_scorer.cpp CLASSIC bit_scorer ACCESSOR bit_scorerv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/magnitude_s32.cpp CLASSIC magnitude_s32 ACCESSOR magnitude_s32v2)
add_block(${CMAKE_CURRENT_LIST_DIR}/magnitude_s64.cpp CLASSIC magnitude_s64)

# Bounds and selection, comparators, sources and holds: each block in both
# pin models from one source.
add_block(${CMAKE_CURRENT_LIST_DIR}/blend.cpp CLASSIC blend ACCESSOR blendv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/greatest_n.cpp CLASSIC greatest_n ACCESSOR greatest_nv2 MATH)
add_block(${CMAKE_CURRENT_LIST_DIR}/least_n.cpp CLASSIC least_n ACCESSOR least_nv2 MATH)
add_block(${CMAKE_CURRENT_LIST_DIR}/hard_bound.cpp CLASSIC hard_bound ACCESSOR hard_boundv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/range_tracker.cpp CLASSIC range_tracker ACCESSOR range_trackerv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/slew_bound.cpp CLASSIC slew_bound ACCESSOR slew_boundv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/band_detect.cpp CLASSIC band_detect ACCESSOR band_detectv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/band_locate_n.cpp CLASSIC band_locate_n ACCESSOR band_locate_nv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/greater_hyst.cpp CLASSIC greater_hyst ACCESSOR greater_hystv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/near.cpp CLASSIC near ACCESSOR nearv2 MATH)
add_block(${CMAKE_CURRENT_LIST_DIR}/constant.cpp CLASSIC constant ACCESSOR constantv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/dial_float.cpp CLASSIC dial_float ACCESSOR dial_floatv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/freeze_s32.cpp CLASSIC freeze_s32 ACCESSOR freeze_s32v2)
add_block(${CMAKE_CURRENT_LIST_DIR}/gated_drive_float.cpp CLASSIC gated_drive_float ACCESSOR gated_drive_floatv2)

# Type conversions: one source, one module per ordered pair of types.
foreach(pair
    bit_s32 bit_u32 bit_s64 bit_u64
    float_s32 float_u32 float_s64 float_u64
    s32_bit s32_float s32_u32
    u32_bit u32_float u32_s32
    s64_bit s64_float s64_s32 s64_u32 s64_u64
    u64_bit u64_float u64_s32 u64_s64 u64_u32)
  add_module(cast_${pair} SOURCES ${CMAKE_CURRENT_LIST_DIR}/cast.cpp DEFINES CAST_PAIR=cast_${pair})
endforeach()

# Statistics, smoothing and calculus, second-order filter, breakpoint map,
# phase transforms and counters.
add_block(${CMAKE_CURRENT_LIST_DIR}/running_moments.cpp CLASSIC running_moments ACCESSOR running_momentsv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/speed_ratio_scaler.cpp CLASSIC speed_ratio_scaler ACCESSOR speed_ratio_scalerv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/exp_smoother.cpp CLASSIC exp_smoother ACCESSOR exp_smootherv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/s32_exp_smoother.cpp CLASSIC s32_exp_smoother ACCESSOR s32_exp_smootherv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/time_accumulator.cpp CLASSIC time_accumulator ACCESSOR time_accumulatorv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/rate_of_change.cpp CLASSIC rate_of_change ACCESSOR rate_of_changev2)
add_module(raw_word_scaler SOURCES ${CMAKE_CURRENT_LIST_DIR}/raw_word_scaler.cpp)
add_block(${CMAKE_CURRENT_LIST_DIR}/second_order_filter.cpp CLASSIC second_order_filter MATH)
add_block(${CMAKE_CURRENT_LIST_DIR}/breakpoint_map.cpp CLASSIC piecewise_map ACCESSOR piecewise_mapv2)
add_block(${CMAKE_CURRENT_LIST_DIR}/phase_to_stationary2.cpp CLASSIC phase_to_stationary2 ACCESSOR phase_to_stationary2v2)
add_block(${CMAKE_CURRENT_LIST_DIR}/phase_to_stationary3.cpp CLASSIC phase_to_stationary3 ACCESSOR phase_to_stationary3v2)
add_block(${CMAKE_CURRENT_LIST_DIR}/rotating_to_phase3.cpp CLASSIC rotating_to_phase3 ACCESSOR rotating_to_phase3v2 MATH)
add_module(counter SOURCES ${CMAKE_CURRENT_LIST_DIR}/counter.cpp)
add_block(${CMAKE_CURRENT_LIST_DIR}/step_tally.cpp CLASSIC step_tally ACCESSOR step_tallyv2)
