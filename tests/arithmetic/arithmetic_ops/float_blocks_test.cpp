// The float arithmetic blocks, each build from one table of cases.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cases.hpp"
#include "standin/platform.hpp"

using namespace arithmetic_tests;

namespace {

// 1 + 2^-30 and 1 - 2^-30: their exact product is 1 - 2^-60, which rounds to
// 1.0. A fused multiply-add would keep the -2^-60.
const std::string just_above_1 = f(1.0 + std::ldexp(1.0, -30));
// Both values are exact doubles. The 0 expected by the adder2 and scale rows that use them holds
// only if their product is rounded to 1.0 before -1 is added.
const std::string just_below_1 = f(1.0 - std::ldexp(1.0, -30));

// The table is built on the first call and kept, so the parameter list and every test read the
// same table.
const std::vector<block_case> &cases() {
    // The rows of a case share one instance and run in order, so a row sets only the pins it
    // changes. In product2, the row that sets only in0 to -2 still has in1 at 3 and expects -6. In
    // adder2, 1e16 plus 1 rounds back to 1e16, and adding the offset of 1 gives 1e16 again;
    // summing 1 + 1 first would give 1e16 + 2, so that row fixes the order of the additions. A
    // row's optional third list holds {pin, classic, accessor}, for results that differ by build.
    static const std::vector<block_case> c = {
        // ---- adder2 -------------------------------------------------------
        {"adder2", "fresh instance: gains 1, offset 0", {}, {
            {{{"in0", "2"}, {"in1", "3"}}, {{"out", "5"}, {"gain0", "1"}, {"gain1", "1"}, {"offset", "0"}}},
        }},
        {"adder2", "gains and offset", {}, {
            {{{"in0", "2"}, {"gain0", "3"}, {"in1", "4"}, {"gain1", "0.25"}, {"offset", "-1"}}, {{"out", "6"}}},
            {{{"in1", "nan"}}, {{"out", any_nan}}},
            {{{"in1", "1"}, {"in0", "inf"}, {"gain0", "0"}}, {{"out", any_nan}}},
        }},
        {"adder2", "the two products are added first, then offset; no fused multiply-add", {}, {
            {{{"in0", "1e16"}, {"in1", "1"}, {"offset", "1"}}, {{"out", "1e16"}}},
            {{{"in0", just_above_1}, {"gain0", just_below_1}, {"in1", "-1"}, {"offset", "0"}}, {{"out", "0"}}},
        }},
        {"adder2", "negative zero", {}, {
            {{{"in0", "-0.0"}, {"in1", "-0.0"}, {"offset", "-0.0"}}, {}, {{"out", "0", "-0"}}},
        }},
        // ---- adder_n ------------------------------------------------------
        {"adder_n", "two inputs by default", {}, {
            {{{"in0", "1.5"}, {"in1", "2.25"}}, {{"out", "3.75"}}},
            {{{"in0", "inf"}, {"in1", "-inf"}}, {{"out", any_nan}}},
            // the sum starts at +0.0, so it is never -0.0
            {{{"in0", "-0.0"}, {"in1", "-0.0"}}, {{"out", "0"}}},
        }},
        {"adder_n", "three inputs, added from in0 upwards", {"pincount=3"}, {
            {{{"in0", "1"}, {"in1", "2"}, {"in2", "4"}}, {{"out", "7"}}},
            {{{"in0", "1e16"}, {"in1", "1"}, {"in2", "1"}}, {{"out", "1e16"}}},
        }},
        {"adder_n", "sixteen inputs", {"pincount=16"}, {
            {{{"in0", "0"}, {"in1", "1"}, {"in2", "2"}, {"in3", "3"}, {"in4", "4"}, {"in5", "5"}, {"in6", "6"},
              {"in7", "7"}, {"in8", "8"}, {"in9", "9"}, {"in10", "10"}, {"in11", "11"}, {"in12", "12"},
              {"in13", "13"}, {"in14", "14"}, {"in15", "15"}}, {{"out", "120"}}},
            {{{"in15", "1000"}}, {{"out", "1105"}}},
        }},
        {"adder_n", "a pincount above sixteen gives sixteen", {"pincount=20"}, {
            {{{"in0", "1"}, {"in15", "2"}}, {{"out", "3"}}},
        }},
        // ---- bias_n (classic build only) -----------------------------------
        {"bias_n", "two channels", {"pincount=2"}, {
            {{{"0.in", "1"}, {"0.offset", "2"}, {"1.in", "-1"}, {"1.offset", "0.5"}, {"0.fb-in", "10"}, {"1.fb-in", "3"}},
             {{"0.out", "3"}, {"1.out", "-0.5"}, {"0.fb-out", "8"}, {"1.fb-out", "2.5"}}},
            {{{"0.in", "-0.0"}, {"0.offset", "-0.0"}, {"0.fb-in", "-0.0"}}, {{"0.out", "0"}, {"0.fb-out", "0"}}},
        }},
        {"bias_n", "nine channels at most", {"pincount=12"}, {
            {{{"8.in", "1"}, {"8.offset", "1"}, {"8.fb-in", "1"}}, {{"8.out", "2"}, {"8.fb-out", "0"}}},
        }},
        // ---- invert -------------------------------------------------------
        {"invert", "dead band 0 is raised to 1e-12 on the pin", {}, {
            {{{"in", "0"}}, {{"out", "1e12"}, {"deadband", "1e-12"}}},
            {{{"in", "-5e-13"}}, {{"out", "-1e12"}}},
            {{{"in", "1e-12"}}, {{"out", f(1.0 / 1e-12)}}},
            {{{"in", "-1e-12"}}, {{"out", f(-1.0 / 1e-12)}}},
            {{{"in", "4"}}, {{"out", "0.25"}}},
            {{{"in", "-0.0"}}, {{"out", "1e12"}}},
        }},
        {"invert", "dead band 0.5", {}, {
            {{{"deadband", "0.5"}, {"in", "0.4"}}, {{"out", "2"}, {"deadband", "0.5"}}},
            {{{"in", "-0.4"}}, {{"out", "-2"}}},
            {{{"in", "0.5"}}, {{"out", "2"}}},
            {{{"in", "-0.5"}}, {{"out", "-2"}}},
            {{{"in", "0.6"}}, {{"out", f(1.0 / 0.6)}}},
            {{{"in", "-0.8"}}, {{"out", f(1.0 / -0.8)}}},
            {{{"in", "nan"}}, {{"out", any_nan}}},
            {{{"in", "inf"}}, {{"out", "0"}}},
            {{{"in", "-inf"}}, {{"out", "-0"}}},
        }},
        {"invert", "a negative dead band is raised to 1e-12", {}, {
            {{{"deadband", "-3"}, {"in", "0.5"}}, {{"out", "2"}, {"deadband", "1e-12"}}},
        }},
        {"invert", "a NaN dead band stays and every input is divided", {}, {
            {{{"deadband", "nan"}, {"in", "0"}}, {{"out", "inf"}, {"deadband", "nan"}}},
            {{{"in", "-0.0"}}, {}, {{"out", "inf", "-inf"}}},
            {{{"in", "0.5"}}, {{"out", "2"}}},
        }},
        {"invert", "an infinite dead band", {}, {
            {{{"deadband", "inf"}, {"in", "-3"}}, {{"out", "-0"}}},
            {{{"in", "3"}}, {{"out", "0"}}},
        }},
        // ---- magnitude_float -----------------------------------------------
        {"magnitude_float", "value and flags", {}, {
            {{{"in", "-3"}}, {{"out", "3"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "1"}}},
            {{{"in", "3"}}, {{"out", "3"}, {"sign", "0"}, {"is-positive", "1"}, {"is-negative", "0"}}},
            {{{"in", "1e-6"}}, {{"out", "1e-6"}, {"sign", "0"}, {"is-positive", "0"}, {"is-negative", "0"}}},
            {{{"in", "2e-6"}}, {{"is-positive", "1"}}},
            {{{"in", "-1e-6"}}, {{"out", "1e-6"}, {"sign", "1"}, {"is-negative", "0"}}},
            {{{"in", "-2e-6"}}, {{"is-negative", "1"}}},
            {{{"in", "-1e-7"}}, {{"out", "1e-7"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "0"}}},
            {{{"in", "-inf"}}, {{"out", "inf"}, {"sign", "1"}, {"is-negative", "1"}}},
            {{{"in", "inf"}}, {{"out", "inf"}, {"sign", "0"}, {"is-positive", "1"}}},
            {{{"in", "nan"}}, {{"out", "-nan"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "0"}}},
            {{{"in", "-nan"}}, {{"out", "nan"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "0"}}},
            {{{"in", "-0.0"}}, {{"sign", "0"}, {"is-positive", "0"}, {"is-negative", "0"}}, {{"out", "0", "-0"}}},
        }},
        // ---- neutral_band --------------------------------------------------
        {"neutral_band", "defaults: center 0, threshhold 1", {}, {
            {{{"in", "0.3"}}, {{"out", "0"}, {"center", "0"}, {"threshhold", "1"}}},
            {{{"in", "0.5"}}, {{"out", "0"}}},
            {{{"in", "-0.5"}}, {{"out", "0"}}},
            {{{"in", "0.6"}}, {{"out", f(0.6 - 0.5)}}},
            {{{"in", "2"}}, {{"out", "1.5"}}},
            {{{"in", "-2"}}, {{"out", "-1.5"}}},
            {{{"in", "nan"}}, {{"out", "0"}}},
        }},
        {"neutral_band", "center 10, threshhold 4", {}, {
            {{{"center", "10"}, {"threshhold", "4"}, {"in", "9"}}, {{"out", "10"}}},
            {{{"in", "13"}}, {{"out", "11"}}},
            {{{"in", "7"}}, {{"out", "9"}}},
            {{{"in", "inf"}}, {{"out", "inf"}}},
        }},
        {"neutral_band", "a negative threshhold gives center to no input", {}, {
            {{{"threshhold", "-2"}, {"in", "0"}}, {{"out", "-1"}}},
            {{{"in", "1"}}, {{"out", "2"}}},
            {{{"in", "-5"}}, {{"out", "-6"}}},
            {{{"in", "nan"}}, {{"out", "0"}}},
        }},
        {"neutral_band", "out is center's exact value", {}, {
            {{{"center", "-0.0"}, {"threshhold", "0"}, {"in", "0"}}, {{"out", "-0"}}},
            {{{"center", "nan"}, {"in", "5"}}, {{"out", "nan"}}},
            {{{"center", "-nan"}}, {{"out", "-nan"}}},
        }},
        // ---- norm3 --------------------------------------------------------
        {"norm3", "Euclidean norm", {}, {
            {{{"in0", "3"}, {"in1", "4"}, {"in2", "0"}}, {{"out", "5"}}},
            {{{"in0", "-1"}, {"in1", "-1"}, {"in2", "-1"}}, {{"out", f(std::sqrt(3.0))}}},
            {{{"in0", "0"}, {"in1", "0"}, {"in2", "-12"}}, {{"out", "12"}}},
            {{{"in0", "1e200"}, {"in1", "1e200"}, {"in2", "0"}}, {{"out", "inf"}}},
            {{{"in0", "inf"}, {"in1", "nan"}}, {{"out", any_nan}}},
            {{{"in0", "-0.0"}, {"in1", "-0.0"}, {"in2", "-0.0"}}, {{"out", "0"}}},
        }},
        // ---- offset -------------------------------------------------------
        {"offset", "both functs", {}, {
            {{{"in", "1"}, {"offset", "0.5"}, {"fb-in", "1"}}, {{"out", "1.5"}, {"fb-out", "0.5"}}},
            {{{"in", "-inf"}, {"fb-in", "inf"}}, {{"out", "-inf"}, {"fb-out", "inf"}}},
            {{{"offset", "-0.0"}, {"in", "-0.0"}, {"fb-in", "0"}}, {{"fb-out", "0"}}, {{"out", "0", "-0"}}},
            {{{"offset", "0"}, {"fb-in", "-0.0"}}, {}, {{"fb-out", "0", "-0"}}},
        }},
        // ---- product2 -----------------------------------------------------
        {"product2", "product", {}, {
            {{{"in0", "2"}, {"in1", "3"}}, {{"out", "6"}}},
            {{{"in0", "-2"}}, {{"out", "-6"}}},
            {{{"in0", "1e200"}, {"in1", "1e200"}}, {{"out", "inf"}}},
            {{{"in0", "1e-200"}, {"in1", "1e-200"}}, {{"out", "0"}}},
            {{{"in0", "0"}, {"in1", "inf"}}, {{"out", any_nan}}},
            {{{"in0", "-0.0"}, {"in1", "5"}}, {}, {{"out", "0", "-0"}}},
        }},
        // ---- quotient2 ----------------------------------------------------
        {"quotient2", "dead band, and recomputing only on a change of an input", {}, {
            // a fresh instance with both inputs 0 writes nothing (out holds 7)
            {{{"out", "7"}}, {{"out", "7"}, {"deadband", "1e-12"}}},
            {{{"in0", "1"}, {"in1", "0"}}, {{"out", f(1.0 / 1e-12)}}},
            // a new dead band alone does not recompute, a too small one is still raised
            {{{"deadband", "0.5"}}, {{"out", f(1.0 / 1e-12)}, {"deadband", "0.5"}}},
            {{{"deadband", "-1"}}, {{"out", f(1.0 / 1e-12)}, {"deadband", "1e-12"}}},
            {{{"deadband", "0.5"}, {"in1", "-0.25"}}, {{"out", "-2"}}},
            {{{"in1", "0.25"}}, {{"out", "2"}}},
            {{{"in0", "3"}, {"in1", "0.5"}}, {{"out", "6"}}},
            {{{"in1", "-0.5"}}, {{"out", "-6"}}},
            {{{"in1", "4"}}, {{"out", "0.75"}}},
            {{{"out", "7"}}, {{"out", "7"}}},
            // NaN is never equal to itself: every call recomputes
            {{{"in0", "nan"}}, {{"out", any_nan}}},
            {{{"out", "7"}}, {{"out", any_nan}}},
            {{{"in0", "-0.0"}, {"in1", "2"}}, {}, {{"out", "0", "-0"}}},
            // -0.0 equals +0.0: no recompute
            {{{"out", "7"}, {"in0", "0"}}, {{"out", "7"}}},
            {{{"in1", "inf"}, {"in0", "-inf"}}, {{"out", any_nan}}},
        }},
        {"quotient2", "a NaN dead band divides by the input", {}, {
            {{{"deadband", "nan"}, {"in0", "1"}, {"in1", "0"}}, {{"out", "inf"}, {"deadband", "nan"}}},
            {{{"in1", "-0.0"}, {"in0", "2"}}, {}, {{"out", "inf", "-inf"}}},
        }},
        // ---- scale --------------------------------------------------------
        {"scale", "in * gain + offset", {}, {
            {{{"in", "2"}, {"gain", "3"}, {"offset", "1"}}, {{"out", "7"}}},
            {{{"in", just_above_1}, {"gain", just_below_1}, {"offset", "-1"}}, {{"out", "0"}}},
            {{{"gain", "nan"}}, {{"out", any_nan}}},
            {{{"in", "-0.0"}, {"gain", "1"}, {"offset", "-0.0"}}, {}, {{"out", "0", "-0"}}},
        }},
        // ---- sign_bias ----------------------------------------------------
        {"sign_bias", "amount 0.5", {}, {
            {{{"amount", "0.5"}, {"in", "2"}}, {{"out", "2.5"}}},
            {{{"in", "-2"}}, {{"out", "-2.5"}}},
            {{{"in", "0"}}, {{"out", "0"}}},
            {{{"in", "-0.0"}}, {}, {{"out", "0", "-0"}}},
            {{{"in", "-inf"}}, {{"out", "-inf"}}},
            // NaN writes nothing
            {{{"out", "9"}, {"in", "nan"}}, {{"out", "9"}}},
            {{{"in", "-nan"}}, {{"out", "9"}}},
        }},
        {"sign_bias", "amount 0 and NaN", {}, {
            {{{"in", "3"}}, {{"out", "3"}}},
            {{{"amount", "nan"}}, {{"out", any_nan}}},
            {{{"in", "0"}}, {{"out", "0"}}},
        }},
        // ---- sign_flip ----------------------------------------------------
        {"sign_flip", "negation", {}, {
            {{{"in", "2"}}, {{"out", "-2"}}},
            {{{"in", "-inf"}}, {{"out", "inf"}}},
            {{{"in", "0"}}, {{"out", "-0"}}},
            {{{"in", "-0.0"}}, {}, {{"out", "-0", "0"}}},
            {{{"in", "nan"}}, {{"out", "-nan"}}},
        }},
    };
    return c;
}

// The empty subclass only gives the suite its own name; all its behaviour comes from block_table.
class float_blocks : public block_table {};

// run_cases returns 0 when no case names this parameter's block, so this check catches a build
// whose block() finds nothing in the table.
TEST_P(float_blocks, table_of_cases) { EXPECT_GT(run_cases(cases()), 0); }

// There is one parameter per build: every block named in the table plus its v2 build. bias_n alone
// is left classic-only, so adder2 yields adder2 and adder2v2, while bias_n yields only bias_n.
INSTANTIATE_TEST_SUITE_P(all, float_blocks, ::testing::ValuesIn(modules_of(cases(), {"bias_n"})));

// A NaN keeps its payload through magnitude_float, with the sign bit flipped.
class nan_payload : public block_table {};

TEST_P(nan_payload, magnitude_float_flips_only_the_sign_bit) {
    instance(GetParam(), "m");
    // The two bit patterns are fed in turn to the same instance. Each one is checked on its own
    // against its own expected output.
    for (uint64_t bits : {0x7ff8000000012345ull, 0xfff80000000abcdeull}) {
        double in;
        // memcpy copies the exact 64 bits into the double, and back out for the result, without a
        // pointer cast between double and uint64_t.
        std::memcpy(&in, &bits, sizeof in);
        // The value is written as a double through set_float rather than as text, so that the
        // exact bits reach the pin.
        standin::set_float("m.in", in);
        run();
        // The output is read back as a double and compared as raw bits. A comparison of doubles
        // would fail for any NaN, and the printed text would not show the payload.
        double out = standin::get_float("m.out");
        uint64_t got;
        std::memcpy(&got, &out, sizeof got);
        // XOR with the top bit inverts only the sign bit. The output must therefore match the
        // input in every other bit, payload included, with the sign reversed.
        EXPECT_EQ(got, bits ^ 0x8000000000000000ull) << std::hex << bits;
        // sign is 1 for both patterns, as in the table rows where nan and -nan both give sign 1.
        EXPECT_TRUE(holds("m.sign", "1"));
    }
}

// Both builds are listed by hand because only magnitude_float is checked here.
INSTANTIATE_TEST_SUITE_P(both, nan_payload, ::testing::Values("magnitude_float", "magnitude_floatv2"));

} // namespace
