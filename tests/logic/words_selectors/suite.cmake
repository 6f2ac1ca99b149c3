add_suite(words_selectors_tests block_table.cpp words_test.cpp selectors_test.cpp
  MODULES bitwise bitwisev2 decoder8 decoder8v2 equal_bits8 equal_bits8v2
          reflected_decode reflected_decodev2 reflected_encode reflected_encodev2
          truth_table5 truth_table5v2 u32_unpack u32_unpackv2
          picker2 picker2v2 picker4 picker4v2 picker8 picker8v2 picker16 picker16v2
          picker_n picker_nv2 picker_n_u32 picker_n_u32v2 twoway_picker_n twoway_picker_nv2
          decoder_n decoder_nv2 step_selector step_selectorv2 on_change_writer on_change_writerv2)
