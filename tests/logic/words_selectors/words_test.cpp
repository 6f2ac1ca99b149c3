// The word functions: bitwise operations, decoders, comparator, Gray code,
// truth table and word splitter, each build from one table of cases.
#include "block_table.hpp"

using namespace testing_support;
using namespace words_selectors;

namespace {

// Steps within an entry build on each other. In decoder8, sel stays 3 when enable goes back to 1,
// so out3 lights again. Worked bitwise values: 12 AND 10 is 8, OR is 14 and XOR is 6, and NAND is
// the inverted 8, 0xFFFFFFF7. In reflected_decode, 3 decodes to 2 and 6 to 4.
const std::vector<block_case> &word_cases() {
    // In truth_table5 the inputs form a bit index into function, with in-0 weighing 1 up to in-4
    // weighing 16. All five set gives index 31, the only bit of 0x80000000. Clearing in-2 gives
    // 27, set in 0x7FFFFFFF but not in 0x80000000. in-3 with in-4 gives 24, absent from 0x10000
    // and present in 0x1010000. decoder8 with sel 8 or -1 lights no output.
    static const std::vector<block_case> c = {
        {"bitwise", {}, {
            {{{"in0", "12"}, {"in1", "10"}},
             {{"out-and", "8"}, {"out-or", "14"}, {"out-xor", "6"},
              {"out-nand", "0xFFFFFFF7"}, {"out-nor", "0xFFFFFFF1"}, {"out-xnor", "0xFFFFFFF9"}}},
            {{{"in0", "0xFFFFFFFF"}, {"in1", "0x80000001"}},
             {{"out-and", "0x80000001"}, {"out-or", "0xFFFFFFFF"}, {"out-xor", "0x7FFFFFFE"},
              {"out-nand", "0x7FFFFFFE"}, {"out-nor", "0"}, {"out-xnor", "0x80000001"}}},
        }},
        {"decoder8", {}, {
            // a new instance is enabled, sel 0
            {{}, {{"out0", "1"}, {"out1", "0"}, {"out7", "0"}}},
            {{{"sel", "3"}}, {{"out0", "0"}, {"out2", "0"}, {"out3", "1"}, {"out4", "0"}}},
            {{{"sel", "7"}}, {{"out3", "0"}, {"out7", "1"}}},
            {{{"sel", "8"}}, {{"out0", "0"}, {"out7", "0"}}},
            {{{"sel", "-1"}}, {{"out0", "0"}, {"out7", "0"}}},
            {{{"sel", "3"}, {"enable", "0"}}, {{"out3", "0"}}},
            {{{"enable", "1"}}, {{"out3", "1"}}},
        }},
        {"equal_bits8", {}, {
            {{}, {{"out", "1"}}}, // in defaults to 1, all pairs 0 = 0
            {{{"a3", "1"}}, {{"out", "0"}}},
            {{{"b3", "1"}}, {{"out", "1"}}},
            {{{"b7", "1"}}, {{"out", "0"}}},
            {{{"a7", "1"}}, {{"out", "1"}}},
            {{{"a0", "1"}, {"b0", "1"}, {"a6", "1"}, {"b6", "1"}}, {{"out", "1"}}},
            {{{"in", "0"}}, {{"out", "0"}}},
        }},
        {"reflected_decode", {}, {
            {{{"in", "0"}}, {{"out", "0"}}},
            {{{"in", "3"}}, {{"out", "2"}}},
            {{{"in", "6"}}, {{"out", "4"}}},
            {{{"in", "0x80000000"}}, {{"out", "0xFFFFFFFF"}}},
            {{{"in", "0xFFFFFFFF"}}, {{"out", "0xAAAAAAAA"}}},
            {{{"in", "1"}}, {{"out", "1"}}},
        }},
        {"reflected_encode", {}, {
            {{{"in", "2"}}, {{"out", "3"}}},
            {{{"in", "0xFFFFFFFF"}}, {{"out", "0x80000000"}}},
            {{{"in", "0xAAAAAAAA"}}, {{"out", "0xFFFFFFFF"}}},
            {{{"in", "0"}}, {{"out", "0"}}},
        }},
        {"truth_table5", {}, {
            {{{"function", "0x80000000"}}, {{"out", "0"}}},
            {{{"in-0", "1"}, {"in-1", "1"}, {"in-2", "1"}, {"in-3", "1"}, {"in-4", "1"}}, {{"out", "1"}}},
            {{{"in-2", "0"}}, {{"out", "0"}}},
            {{{"function", "0x7FFFFFFF"}}, {{"out", "1"}}},
            {{{"function", "1"}, {"in-0", "0"}, {"in-1", "0"}, {"in-3", "0"}, {"in-4", "0"}}, {{"out", "1"}}},
            {{{"in-0", "1"}}, {{"out", "0"}}},
            // only in-4: index 16
            {{{"function", "0x10000"}, {"in-0", "0"}, {"in-4", "1"}}, {{"out", "1"}}},
            {{{"in-3", "1"}}, {{"out", "0"}}},
            // out follows the function word changed from outside
            {{{"function", "0x1010000"}}, {{"out", "1"}}},
        }},
        {"u32_unpack", {}, {
            {{{"in", "5"}}, {{"out-00", "1"}, {"out-01", "0"}, {"out-02", "1"}, {"out-03", "0"}, {"out-15", "0"}}},
            {{{"in", "0xFFFF8000"}}, {{"out-00", "0"}, {"out-02", "0"}, {"out-14", "0"}, {"out-15", "1"}}},
        }},
        {"u32_unpack", {"pincount=8"}, {
            {{{"in", "5"}}, {{"out-00", "1"}, {"out-01", "0"}, {"out-02", "1"}, {"out-07", "0"}}},
            {{{"in", "0x80"}}, {{"out-00", "0"}, {"out-07", "1"}}},
        }},
        {"u32_unpack", {"pincount=32"}, {
            {{{"in", "0x80000001"}}, {{"out-00", "1"}, {"out-01", "0"}, {"out-30", "0"}, {"out-31", "1"}}},
        }},
        {"u32_unpack", {"pincount=1"}, {
            {{{"in", "0xFFFFFFFF"}}, {{"out-00", "1"}}},
            {{{"in", "0xFFFFFFFE"}}, {{"out-00", "0"}}},
        }},
    };
    return c;
}

// u32_unpack publishes 16 out- pins without pincount and with pincount=0, eight with pincount=8,
// and no more than 32 with pincount=40.
const std::vector<interface_case> &word_interfaces() {
    static const std::vector<interface_case> c = {
        {"bitwise", {}, {{"in0", "u32", 16, "0"}, {"in1", "u32", 16, "0"}, {"out-and", "u32", 32, "0"},
                         {"out-or", "u32", 32, "0"}, {"out-xor", "u32", 32, "0"}, {"out-nand", "u32", 32, "0"},
                         {"out-nor", "u32", 32, "0"}, {"out-xnor", "u32", 32, "0"}}, 0},
        {"decoder8", {}, join({{{"enable", "bit", 48, "1"}, {"sel", "s32", 16, "0"}},
                               pin_array("out", 1, 8, "bit", 32)}), 0},
        {"equal_bits8", {}, join({{{"in", "bit", 16, "1"}}, pin_array("a", 1, 8, "bit", 16),
                                  pin_array("b", 1, 8, "bit", 16), {{"out", "bit", 32, "0"}}}), 0},
        {"reflected_decode", {}, {{"in", "u32", 16, "0"}, {"out", "u32", 32, "0"}}, 0},
        {"reflected_encode", {}, {{"in", "u32", 16, "0"}, {"out", "u32", 32, "0"}}, 0},
        {"truth_table5", {}, join({pin_array("in-", 1, 5, "bit", 16),
                                   {{"out", "bit", 32, "0"}, {"function", "u32", 48, "0"}}}), 0},
        {"u32_unpack", {}, join({{{"in", "u32", 16, "0"}}, pin_array("out-", 2, 16, "bit", 32)}), 0},
        {"u32_unpack", {"pincount=0"}, join({{{"in", "u32", 16, "0"}}, pin_array("out-", 2, 16, "bit", 32)}), 0},
        {"u32_unpack", {"pincount=8"}, join({{{"in", "u32", 16, "0"}}, pin_array("out-", 2, 8, "bit", 32)}), 0},
        {"u32_unpack", {"pincount=40"}, join({{{"in", "u32", 16, "0"}}, pin_array("out-", 2, 32, "bit", 32)}), 0},
    };
    return c;
}

// The test parameter comes from modules_of(word_cases()), giving one run per module it yields.
class words : public words_selectors::table_test {};

TEST_P(words, table_of_cases) { run_cases(word_cases()); }

TEST_P(words, published_pins_and_funct) { check_interfaces(word_interfaces()); }

INSTANTIATE_TEST_SUITE_P(all, words, ::testing::ValuesIn(modules_of(word_cases())));

// Runs each of its tests once per parameter given at instantiation, so both builds of every module
// are covered.
class word_builds : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    // Classic maps to the bare module name and any other parameter to the name with v2 appended,
    // e.g. decoder8 or decoder8v2.
    std::string v2() const { return GetParam() == "classic" ? "" : "v2"; }
};

// Encoding then decoding gives back the word, for words across the range.
TEST_P(word_builds, gray_code_round_trip) {
    instance("reflected_encode" + v2(), "enc");
    instance("reflected_decode" + v2(), "dec");
    // Joins the encoder output to the decoder input, so one run carries a word through both; an
    // empty string means the net was made.
    ASSERT_EQ(standin::net("gray", {"enc.out", "dec.in"}), "");
    // A fixed seed makes the 200 pseudo-random words the same on every run.
    uint32_t x = 0x9E3779B9u;
    // Edge words: zero, one, two, alternating bits, both sides of the top bit, and all ones.
    for (uint32_t v : {0u, 1u, 2u, 0x55555555u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        standin::set_u32("enc.in", v);
        run();
        EXPECT_EQ(standin::get_u32("dec.out"), v);
    }
    for (int k = 0; k < 200; ++k) {
        // A linear congruential step; uint32_t arithmetic wraps modulo 2^32.
        x = x * 1664525u + 1013904223u;
        standin::set_u32("enc.in", x);
        run();
        ASSERT_EQ(standin::get_u32("dec.out"), x);
        // neighbouring values differ in one bit of their code
        uint32_t code = standin::get_u32("enc.out");
        // For x = 0xFFFFFFFF, x + 1 wraps to 0. Their codes, 0x80000000 and 0, still differ in one
        // bit, so the check holds.
        standin::set_u32("enc.in", x + 1);
        run();
        uint32_t d = code ^ standin::get_u32("enc.out");
        // Tests for exactly one bit set. d = 4 gives 4 & 3 = 0 and passes, while d = 6 gives 6 & 5
        // = 4 and fails; d = 0 is ruled out first.
        EXPECT_TRUE(d != 0 && (d & (d - 1)) == 0) << x;
    }
}

// The decoder lights an output only for the byte 1 in enable; any other
// non-zero byte counts as disabled.
TEST_P(word_builds, decoder8_enable_must_hold_exactly_one) {
    instance("decoder8" + v2(), "d");
    set("d.sel", "2");
    // Writes the raw byte 2 rather than a normalised true, and the decoder must treat it as
    // disabled.
    standin::set_bit_raw("d.enable", 2);
    run();
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(standin::get_bit("d.out" + std::to_string(i))) << i;
    // Byte 1 is the enabled value, and sel is still 2 from above.
    standin::set_bit_raw("d.enable", 1);
    run();
    EXPECT_TRUE(standin::get_bit("d.out2"));
}

// Bits count by truth: a pair holding different non-zero bytes is equal, and
// any non-zero byte of the truth-table inputs counts 1.
TEST_P(word_builds, bit_inputs_count_any_nonzero_byte_as_true) {
    instance("equal_bits8" + v2(), "e");
    // 7 and 1 are different bytes but both true, so pair 4 is equal and out stays 1.
    standin::set_bit_raw("e.a4", 7);
    standin::set_bit_raw("e.b4", 1);
    run();
    EXPECT_TRUE(standin::get_bit("e.out"));
    instance("truth_table5" + v2(), "t5");
    set("t5.function", "0x4");
    standin::set_bit_raw("t5.in-1", 9);
    run();
    EXPECT_TRUE(standin::get_bit("t5.out"));
}

INSTANTIATE_TEST_SUITE_P(both, word_builds, ::testing::Values("classic", "accessor"));

} // namespace
