// Smoothing and time calculus: exp_smoother, s32_exp_smoother,
// time_accumulator and rate_of_change in both builds; raw_word_scaler, the
// legacy count/names module.
#include <algorithm>

#include "tables.hpp"

using namespace signal_tables;

namespace {

// The fixture's thread runs every 1 ms.
constexpr double period_s = 1000000.0 * 1e-9;

const std::vector<block_case> &cases() {
    static const std::vector<block_case> c = {
        {"exp_smoother", {}, {
            {{{"in", "1"}, {"gain", "0.5"}}, {{"out", "0.5"}}},
            {{}, {{"out", "0.75"}}},
            {{{"in", "10"}, {"gain", "0.3"}}, {{"out", num(0.75 + (10.0 - 0.75) * 0.3)}}},
            // gain 0 holds, gain 1 follows (as out + (in - out))
            {{{"in", "-4"}, {"gain", "0"}}, {{"out", num(0.75 + (10.0 - 0.75) * 0.3)}}},
            {{{"in", "0.1"}, {"gain", "1"}}, {{"out", num(0.75 + (10.0 - 0.75) * 0.3 + (0.1 - (0.75 + (10.0 - 0.75) * 0.3)))}}},
            // load copies whatever the gain
            {{{"load", "1"}, {"in", "7"}, {"gain", "0"}}, {{"out", "7"}}},
            {{{"in", "nan"}}, {{"out", "nan"}}},
            {{{"load", "0"}, {"in", "1"}, {"gain", "0.5"}}, {{"out", "nan"}}},
        }},
        // Defaults scale 1024 and gain 0.5; a constant input of 1 from a
        // fresh instance.
        {"s32_exp_smoother", {}, {
            {{}, {{"scale", "1024"}, {"gain", "0.5"}, {"out", "0"}}},
            {{{"in", "1"}}, {{"out", "512"}}},
            {{}, {{"out", "768"}}},
            {{}, {{"out", "896"}}},
        }},
        // With gain 1 the smoothed value is the input: the product is in *
        // scale, truncated toward zero, then cut to 32 bits.
        {"s32_exp_smoother", {}, {
            {{{"gain", "1"}, {"in", "-1"}, {"scale", "3.7"}}, {{"out", "-3"}}},
            {{{"in", "1"}, {"scale", "2147483648.5"}}, {{"out", "-2147483648"}}},
            {{{"scale", "4294967297"}}, {{"out", "1"}}},
            {{{"scale", "6442450944"}}, {{"out", "-2147483648"}}},
            {{{"scale", "1e19"}}, {{"out", std::to_string(static_cast<int32_t>(static_cast<uint32_t>(10000000000000000000ull)))}}},
            {{{"scale", "1e30"}}, {{"out", "-1"}}},
            {{{"scale", "inf"}}, {{"out", "-1"}}},
            {{{"in", "-1"}, {"scale", "1e30"}}, {{"out", "1"}}},
            {{{"scale", "nan"}}, {{"out", "0"}}},
            {{{"in", "2147483647"}, {"scale", "1"}}, {{"out", "2147483647"}}},
            {{{"in", "-2147483648"}}, {{"out", "-2147483648"}}},
        }},
        {"time_accumulator", {}, {
            {{}, {{"gain", "1"}, {"max", "1e20"}, {"min", "-1e20"}}},
            {{{"in", "2"}}, {{"out", num(0.0 + (1.0 * 2.0) * period_s)}}},
            {{{"in", "3"}, {"gain", "0.5"}}, {{"out", num(0.0 + (1.0 * 2.0) * period_s + (0.5 * 3.0) * period_s)}}},
            {{{"reset", "1"}}, {{"out", "0"}}},
            // the bounds apply after a reset too, max first
            {{{"max", "-5"}}, {{"out", "-5"}}},
            {{{"max", "1"}, {"min", "2"}}, {{"out", "2"}}},
            {{{"reset", "0"}, {"max", "1e20"}, {"min", "-1e20"}, {"in", "nan"}}, {{"out", "nan"}}},
            {{{"in", "1"}, {"max", "0"}, {"min", "0"}}, {{"out", "nan"}}},
            {{{"reset", "1"}}, {{"out", "0"}}},
        }},
        {"rate_of_change", {}, {
            {{{"in", "2"}}, {{"out", num(2.0 / period_s)}}},
            {{}, {{"out", "0"}}},
            {{{"in", "2.5"}}, {{"out", num(0.5 / period_s)}}},
            {{{"in", "-1"}}, {{"out", num(-3.5 / period_s)}}},
        }},
    };
    return c;
}

class smoothing : public table_test {};

TEST_P(smoothing, table_of_cases) { run_cases(cases()); }

INSTANTIATE_TEST_SUITE_P(all, smoothing,
                         ::testing::Values("exp_smoother", "exp_smootherv2", "s32_exp_smoother",
                                           "s32_exp_smootherv2", "time_accumulator", "time_accumulatorv2",
                                           "rate_of_change", "rate_of_changev2"));

class calculus : public table_test {};

// Called outside any thread the period is 0: the derivative divides by zero
// and the integral does not move.
TEST_P(calculus, period_zero_outside_a_thread) {
    std::string m = module();
    bool rate = m.starts_with("rate_of_change");
    ASSERT_EQ(standin::load(m), "");
    ASSERT_EQ(standin::new_instance(m, "c"), "");
    set("c.in", "1");
    if (!rate) set("c.out", "5");
    ASSERT_EQ(standin::call_funct("c.funct"), "");
    if (rate) {
        EXPECT_TRUE(holds("c.out", "inf"));
        ASSERT_EQ(standin::call_funct("c.funct"), "");
        EXPECT_TRUE(matches("c.out", "nan")); // (1 - 1) / 0
    } else {
        EXPECT_TRUE(holds("c.out", "5"));
    }
}

INSTANTIATE_TEST_SUITE_P(all, calculus,
                         ::testing::Values("rate_of_change", "rate_of_changev2", "time_accumulator",
                                           "time_accumulatorv2"));

// ---- raw_word_scaler -------------------------------------------------------

class raw_word_scaler : public table_test {
  protected:
    void load(const std::vector<std::string> &params, int *result = nullptr) {
        std::string err = standin::load("raw_word_scaler", params, result);
        if (!result) {
            ASSERT_EQ(err, "");
        }
    }
};

TEST_F(raw_word_scaler, masks_scales_and_smooths) {
    load({});
    ASSERT_EQ(standin::add_funct("raw-word-scaler.0", "t"), "");
    run_table({
        {{{"in", "0xFFFF"}, {"bit-depth", "12"}, {"scale-gain", "1"}}, {{"out", "4095"}}},
        {{{"bit-depth", "0"}}, {{"out", "0"}}},
        {{{"in", "0xFFFFFFFF"}, {"bit-depth", "32"}}, {{"out", "4294967295"}}},
        {{{"bit-depth", "1"}}, {{"out", "1"}}},
        {{{"bit-depth", "31"}, {"scale-gain", "0.5"}}, {{"out", num(0.5 * 2147483647.0)}}},
        // the shift count is taken modulo 256: 33 to 256 give no bits, 257
        // is depth 1 again, 288 the whole word
        {{{"bit-depth", "33"}}, {{"out", "0"}}},
        {{{"bit-depth", "256"}}, {{"out", "0"}}},
        {{{"bit-depth", "257"}, {"scale-gain", "1"}}, {{"out", "1"}}},
        {{{"bit-depth", "288"}}, {{"out", "4294967295"}}},
    }, "raw-word-scaler.0.");
}

// filtered = 0.0 means "not yet seeded": the call that finds it zero starts
// from its own value, whether the filter is enabled or not.
TEST_F(raw_word_scaler, zero_filter_state_is_seeded_from_the_value) {
    load({});
    ASSERT_EQ(standin::add_funct("raw-word-scaler.0", "t"), "");
    run_table({
        // disabled: out is the value; the state was seeded with 10 and keeps it
        {{{"in", "10"}, {"bit-depth", "32"}, {"scale-gain", "1"}, {"filter-gain", "0.5"}}, {{"out", "10"}}},
        {{{"in", "20"}}, {{"out", "20"}}},
        // enabled later: starts from the seeded 10
        {{{"filter-enable", "1"}}, {{"out", "15"}}},
        {{}, {{"out", "17.5"}}},
        // gain 0 (NaN counts as non-zero) passes the value through
        {{{"filter-gain", "0"}}, {{"out", "20"}}},
        {{{"filter-gain", "nan"}}, {{"out", "nan"}}},
    }, "raw-word-scaler.0.");
}

TEST_F(raw_word_scaler, state_landing_on_zero_is_seeded_again) {
    load({});
    ASSERT_EQ(standin::add_funct("raw-word-scaler.0", "t"), "");
    run_table({
        // first call with the filter on: seeded, so out is the value itself
        {{{"in", "8"}, {"bit-depth", "32"}, {"scale-gain", "1"}, {"filter-enable", "1"}, {"filter-gain", "0.25"}},
         {{"out", "8"}}},
        {{{"in", "0"}, {"filter-gain", "1"}}, {{"out", "0"}}}, // lands exactly on 0.0
        {{{"in", "100"}, {"filter-gain", "0.5"}}, {{"out", "100"}}}, // seeded again, not 50
        {{{"in", "0"}}, {{"out", "50"}}},
    }, "raw-word-scaler.0.");
}

TEST_F(raw_word_scaler, count_and_names_make_the_instances) {
    struct load_case {
        std::vector<std::string> params;
        int result;
        std::vector<std::string> functs;
    };
    std::vector<std::string> sixteen;
    std::string names = "names=";
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back("w" + std::to_string(i));
        names += (i ? "," : "") + sixteen.back();
    }
    std::vector<load_case> cases = {
        {{}, 0, {"raw-word-scaler.0"}},
        {{"count=3"}, 0, {"raw-word-scaler.0", "raw-word-scaler.1", "raw-word-scaler.2"}},
        {{"names=left,right"}, 0, {"left", "right"}},
        {{names}, 0, sixteen},
        {{"count=-2"}, 0, {}},
        {{"count=2", "names=a"}, -22, {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.params));
        standin::reset();
        ASSERT_EQ(standin::new_thread("t", 1000000), "");
        int r = 1;
        load(c.params, &r);
        EXPECT_EQ(r, c.result);
        auto fs = standin::functs();
        std::sort(fs.begin(), fs.end());
        auto want = c.functs;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(fs, want);
        for (auto &f : c.functs) EXPECT_TRUE(standin::pin_exists(f + ".filter-gain")) << f;
        if (c.result == 0) {
            EXPECT_TRUE(standin::component_ready("raw_word_scaler"));
        }
    }
    EXPECT_TRUE(standin::has_message("count= and names= are mutually exclusive", RTAPI_MSG_ERR));
}

} // namespace
