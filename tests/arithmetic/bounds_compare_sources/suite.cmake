add_suite(bounds_compare_sources_tests bounds_compare_sources_test.cpp
  MODULES blend blendv2 greatest_n greatest_nv2 least_n least_nv2 hard_bound hard_boundv2
          range_tracker range_trackerv2 slew_bound slew_boundv2
          band_detect band_detectv2 band_locate_n band_locate_nv2 greater_hyst greater_hystv2 near nearv2
          constant constantv2 dial_float dial_floatv2 freeze_s32 freeze_s32v2
          gated_drive_float gated_drive_floatv2)
