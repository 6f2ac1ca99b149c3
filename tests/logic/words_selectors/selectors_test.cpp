// The selectors: fixed and indexed pickers, the two-way picker, the one-hot
// decoder, the step selector and the on-change writer, each build from one
// table of cases.
#include <cmath>

#include "block_table.hpp"

using namespace testing_support;
using namespace words_selectors;

namespace {

const std::vector<block_case> &selector_cases() {
    static const std::vector<block_case> c = {
        {"picker2", {}, {
            {{{"in0", "1.5"}, {"in1", "2.5"}}, {{"out", "1.5"}}},
            {{{"sel", "1"}}, {{"out", "2.5"}}},
            {{{"in1", "3.5"}}, {{"out", "3.5"}}},
            {{{"sel", "0"}}, {{"out", "1.5"}}},
        }},
        {"picker4", {}, {
            {{{"in0", "10"}, {"in1", "11"}, {"in2", "12"}, {"in3", "13"}}, {{"out", "10"}}},
            {{{"sel0", "1"}}, {{"out", "11"}}},
            {{{"sel1", "1"}}, {{"out", "13"}}},
            {{{"sel0", "0"}}, {{"out", "12"}}},
        }},
        {"picker8", {}, {
            {{{"in0", "10"}, {"in1", "11"}, {"in2", "12"}, {"in3", "13"}, {"in4", "14"}, {"in5", "15"},
              {"in6", "16"}, {"in7", "17"}}, {{"out", "10"}}},
            {{{"sel0", "1"}, {"sel2", "1"}}, {{"out", "15"}}},
            {{{"sel1", "1"}}, {{"out", "17"}}},
            {{{"sel0", "0"}, {"sel2", "0"}}, {{"out", "12"}}},
            {{{"sel2", "1"}}, {{"out", "16"}}},
        }},
        {"picker16", {}, {
            // binary: sel0 and sel3 select in09; out-s truncates toward zero and saturates
            {{{"in00", "0.5"}, {"in09", "9.75"}, {"sel0", "1"}, {"sel3", "1"}},
             {{"selected", "9"}, {"out-f", "9.75"}, {"out-s", "9"}, {"elapsed", "0"}}},
            {{{"in09", "-2.7"}}, {{"out-f", "-2.7"}, {"out-s", "-2"}}},
            {{{"in09", "3e9"}}, {{"out-s", "2147483647"}}},
            {{{"in09", "-3e9"}}, {{"out-s", "-2147483648"}}},
            {{{"in09", "nan"}}, {{"out-f", "nan"}, {"out-s", "0"}}},
            {{{"in09", "-inf"}}, {{"out-s", "-2147483648"}}},
            // Gray code, sel3 the most significant bit
            {{{"use-graycode", "1"}, {"sel0", "0"}, {"in15", "15.5"}}, {{"selected", "15"}, {"out-f", "15.5"}}},
            {{{"sel2", "1"}, {"in08", "8.5"}}, {{"selected", "8"}, {"out-f", "8.5"}, {"out-s", "8"}}},
            {{{"sel2", "0"}, {"sel3", "0"}, {"sel0", "1"}, {"in01", "1.5"}}, {{"selected", "1"}, {"out-f", "1.5"}}},
            {{{"sel1", "1"}, {"sel0", "0"}, {"in03", "3.5"}}, {{"selected", "3"}, {"out-f", "3.5"}}},
            // no select bit set: nothing written while suppressed
            {{{"suppress-no-input", "1"}, {"sel1", "0"}}, {{"selected", "3"}, {"out-f", "3.5"}, {"out-s", "3"}}},
            {{{"suppress-no-input", "0"}}, {{"selected", "0"}, {"out-f", "0.5"}, {"out-s", "0"}}},
            // a NaN debounce time takes a new selection over at once
            {{{"debounce-time", "nan"}, {"use-graycode", "0"}, {"sel2", "1"}, {"in04", "4.5"}},
             {{"selected", "4"}, {"out-f", "4.5"}, {"elapsed", "0"}}},
        }},
        {"picker_n", {}, {
            {{{"in0", "1.5"}, {"in1", "2.5"}}, {{"out", "1.5"}}},
            {{{"sel", "1"}}, {{"out", "2.5"}}},
            {{{"sel", "2"}}, {{"out", "0"}}},
            {{{"sel", "-1"}}, {{"out", "0"}}},
        }},
        {"picker_n", {"pincount=4"}, {
            {{{"in3", "3.5"}, {"sel", "3"}}, {{"out", "3.5"}}},
            {{{"sel", "4"}}, {{"out", "0"}}},
            {{{"sel", "-1"}}, {{"out", "0"}}},
            {{{"sel", "-2147483648"}}, {{"out", "0"}}},
        }},
        {"picker_n", {"pincount=17"}, {
            {{{"in15", "-7.25"}, {"sel", "15"}}, {{"out", "-7.25"}}},
            {{{"sel", "16"}}, {{"out", "0"}}},
            {{{"sel", "2147483647"}}, {{"out", "0"}}},
        }},
        {"picker_n", {"pincount=1"}, {
            {{{"in0", "nan"}}, {{"out", "nan"}}},
            {{{"sel", "1"}}, {{"out", "0"}}},
        }},
        {"picker_n_u32", {}, {
            {{{"in0", "7"}, {"in1", "4294967295"}}, {{"out", "7"}}},
            {{{"sel", "1"}}, {{"out", "4294967295"}}},
            {{{"sel", "-1"}}, {{"out", "0"}}},
            {{{"sel", "1"}}, {{"out", "4294967295"}}},
            {{{"sel", "2"}}, {{"out", "0"}}},
        }},
        {"picker_n_u32", {"pincount=16"}, {
            {{{"in15", "0x80000000"}, {"sel", "15"}}, {{"out", "0x80000000"}}},
            {{{"sel", "16"}}, {{"out", "0"}}},
        }},
        {"twoway_picker_n", {}, {
            // the first call with a valid sel copies the chosen input to out
            {{{"in0", "0.25"}, {"in1", "3"}, {"sel", "1"}}, {{"out", "3"}, {"in1", "3"}, {"in0", "0.25"}}},
            {{{"out", "5"}}, {{"in1", "5"}, {"out", "5"}}},
            {{{"in1", "7"}}, {{"out", "7"}, {"in1", "7"}}},
            // both sides changed: out wins
            {{{"out", "8"}, {"in1", "9"}}, {{"out", "8"}, {"in1", "8"}}},
            {{}, {{"out", "8"}, {"in1", "8"}}},
            // a new channel is copied to out
            {{{"sel", "0"}}, {{"out", "0.25"}, {"in0", "0.25"}, {"in1", "8"}}},
            // out of range: nothing moves, and the channel stays the last one used
            {{{"sel", "2"}, {"out", "4"}, {"in1", "1"}}, {{"out", "4"}, {"in0", "0.25"}, {"in1", "1"}}},
            {{{"sel", "-1"}}, {{"out", "4"}, {"in0", "0.25"}}},
            {{{"sel", "0"}}, {{"out", "4"}, {"in0", "4"}}},
            // -0.0 does not differ from +0.0
            {{{"out", "0"}}, {{"in0", "0"}}},
            {{{"out", "-0.0"}}, {{"out", "-0"}, {"in0", "0"}}},
            // a NaN on out differs at every call and keeps overwriting the input
            {{{"out", "nan"}}, {{"in0", "nan"}}},
            {{{"in0", "2"}}, {{"in0", "nan"}, {"out", "nan"}}},
            {{{"in0", "2"}}, {{"in0", "nan"}}},
        }},
        {"twoway_picker_n", {"pincount=16"}, {
            {{{"in15", "1.5"}, {"sel", "15"}}, {{"out", "1.5"}}},
            {{{"out", "2.5"}}, {{"in15", "2.5"}}},
            {{{"sel", "16"}, {"out", "6"}}, {{"in15", "2.5"}}},
        }},
        {"decoder_n", {}, {
            // a new instance is enabled; sel starts at 0
            {{}, {{"out0", "1"}, {"out1", "0"}}},
            {{{"sel", "1"}}, {{"out0", "0"}, {"out1", "1"}}},
            {{{"sel", "2"}}, {{"out0", "0"}, {"out1", "0"}}},
        }},
        {"decoder_n", {"pincount=4"}, {
            {{{"sel", "2"}}, {{"out0", "0"}, {"out1", "0"}, {"out2", "1"}, {"out3", "0"}}},
            {{{"enable", "0"}}, {{"out0", "0"}, {"out1", "0"}, {"out2", "0"}, {"out3", "0"}}},
            {{{"enable", "1"}, {"sel", "3"}}, {{"out2", "0"}, {"out3", "1"}}},
            {{{"sel", "4"}}, {{"out0", "0"}, {"out1", "0"}, {"out2", "0"}, {"out3", "0"}}},
            {{{"sel", "-1"}}, {{"out0", "0"}, {"out3", "0"}}},
        }},
        {"decoder_n", {"pincount=20"}, {
            {{{"sel", "15"}}, {{"out14", "0"}, {"out15", "1"}}},
        }},
        {"step_selector", {"pincount=0"}, {
            {{}, {{"position", "0"}, {"top-position", "5"}, {"bit-00", "1"}, {"bit-05", "0"}}},
            // down from 0 wraps to the top
            {{{"down", "1"}}, {{"position", "5"}, {"bit-00", "0"}, {"bit-05", "1"}}},
            {{{"down", "0"}, {"up", "1"}}, {{"position", "0"}, {"bit-00", "1"}, {"bit-05", "0"}}},
            // a held button steps once
            {{}, {{"position", "0"}}},
            {{}, {{"position", "0"}}},
            {{{"up", "0"}}, {{"position", "0"}}},
            {{{"up", "1"}}, {{"position", "1"}, {"bit-01", "1"}, {"bit-00", "0"}}},
            // rising edges of both in one call cancel
            {{{"up", "0"}}, {{"position", "1"}}},
            {{{"up", "1"}, {"down", "1"}}, {{"position", "1"}, {"bit-01", "1"}}},
            {{{"up", "0"}, {"down", "0"}}, {{"position", "1"}}},
            // positions written from outside are wrapped at the next call
            {{{"position", "40"}}, {{"position", "0"}, {"bit-00", "1"}}},
            {{{"position", "-1"}}, {{"position", "5"}, {"bit-05", "1"}}},
            {{{"position", "3"}}, {{"position", "3"}, {"bit-03", "1"}, {"bit-05", "0"}}},
            // a top above the outputs gives positions that light nothing
            {{{"top-position", "9"}, {"position", "5"}, {"up", "1"}},
             {{"position", "6"}, {"bit-00", "0"}, {"bit-05", "0"}}},
            {{{"position", "9"}}, {{"position", "9"}, {"bit-05", "0"}}},
            {{{"up", "0"}}, {{"position", "9"}}},
            {{{"up", "1"}}, {{"position", "0"}, {"bit-00", "1"}}},
            // a lower top wraps the position at once
            {{{"position", "4"}, {"top-position", "2"}}, {{"position", "0"}, {"bit-00", "1"}, {"bit-04", "0"}}},
            {{{"position", "2147483647"}, {"top-position", "0xFFFFFFFF"}, {"up", "0"}}, {{"position", "2147483647"}}},
            // stepping past the s32 range wraps to a negative position, then to the top
            {{{"up", "1"}}, {{"position", "-1"}}},
        }},
        {"step_selector", {"pincount=32"}, {
            {{{"down", "1"}}, {{"top-position", "31"}, {"position", "31"}, {"bit-31", "1"}, {"bit-00", "0"}}},
            {{{"down", "0"}}, {{"position", "31"}}},
            {{{"up", "1"}}, {{"position", "0"}, {"bit-31", "0"}, {"bit-00", "1"}}},
        }},
        {"step_selector", {"pincount=1"}, {
            {{{"up", "1"}}, {{"top-position", "0"}, {"position", "0"}, {"bit-00", "1"}}},
            {{{"up", "0"}, {"down", "1"}}, {{"position", "0"}, {"bit-00", "1"}}},
        }},
        {"on_change_writer", {}, {
            // the first call copies every input that does not hold 1
            {{{"out-u32", "9"}, {"out-s32", "9"}, {"out-float", "9"}, {"out-bit", "1"}},
             {{"out-u32", "0"}, {"out-s32", "0"}, {"out-float", "0"}, {"out-bit", "0"}}},
            // values written into the outputs stay until their input changes
            {{{"out-u32", "7"}, {"out-s32", "-7"}, {"out-float", "7.5"}, {"out-bit", "1"}},
             {{"out-u32", "7"}, {"out-s32", "-7"}, {"out-float", "7.5"}, {"out-bit", "1"}}},
            {{{"in-u32", "3"}}, {{"out-u32", "3"}, {"out-s32", "-7"}, {"out-float", "7.5"}, {"out-bit", "1"}}},
            {{{"in-float", "2.5"}}, {{"out-float", "2.5"}}},
            {{{"out-float", "9"}}, {{"out-float", "9"}}},
            {{{"in-s32", "-4"}, {"in-bit", "1"}, {"out-bit", "0"}}, {{"out-s32", "-4"}, {"out-bit", "1"}}},
            {{{"out-bit", "0"}}, {{"out-bit", "0"}}},
            {{{"in-bit", "0"}, {"out-bit", "1"}}, {{"out-bit", "0"}}},
            // a NaN input differs at every call, so it is copied at every call
            {{{"in-float", "nan"}}, {{"out-float", "nan"}}},
            {{{"out-float", "1"}}, {{"out-float", "nan"}}},
            // -0.0 does not differ from +0.0
            {{{"in-float", "0"}}, {{"out-float", "0"}}},
            {{{"out-float", "6"}, {"in-float", "-0.0"}}, {{"out-float", "6"}}},
            {{{"in-u32", "4294967295"}, {"in-s32", "-2147483648"}},
             {{"out-u32", "4294967295"}, {"out-s32", "-2147483648"}}},
        }},
        {"on_change_writer", {}, {
            // inputs already holding 1 are not copied until they change
            {{{"in-u32", "1"}, {"in-s32", "1"}, {"in-float", "1"}, {"in-bit", "1"},
              {"out-u32", "5"}, {"out-s32", "5"}, {"out-float", "5"}, {"out-bit", "0"}},
             {{"out-u32", "5"}, {"out-s32", "5"}, {"out-float", "5"}, {"out-bit", "0"}}},
            {{{"in-u32", "2"}}, {{"out-u32", "2"}, {"out-s32", "5"}, {"out-float", "5"}, {"out-bit", "0"}}},
            {{{"in-float", "0"}}, {{"out-float", "0"}, {"out-bit", "0"}}},
        }},
    };
    return c;
}

std::vector<pin_row> fixed_ins(int n) { return pin_array("in", 1, n, "float", 16); }

const std::vector<interface_case> &selector_interfaces() {
    static const std::vector<interface_case> c = {
        {"picker2", {}, {{"sel", "bit", 16, "0"}, {"out", "float", 32, "0"},
                         {"in1", "float", 16, "0"}, {"in0", "float", 16, "0"}}, 1},
        {"picker4", {}, join({{{"sel0", "bit", 16, "0"}, {"sel1", "bit", 16, "0"}, {"out", "float", 32, "0"}},
                              fixed_ins(4)}), 1},
        {"picker8", {}, join({{{"sel0", "bit", 16, "0"}, {"sel1", "bit", 16, "0"}, {"sel2", "bit", 16, "0"},
                               {"out", "float", 32, "0"}}, fixed_ins(8)}), 1},
        {"picker16", {}, join({{{"use-graycode", "bit", 16, "0"}, {"suppress-no-input", "bit", 16, "0"},
                                {"debounce-time", "float", 16, "0"}},
                               pin_array("sel", 1, 4, "bit", 16),
                               {{"out-f", "float", 32, "0"}, {"out-s", "s32", 32, "0"},
                                {"elapsed", "float", 32, "0"}, {"selected", "s32", 32, "0"}},
                               pin_array("in", 2, 16, "float", 16)}), 1},
        {"picker_n", {}, join({{{"sel", "s32", 16, "0"}, {"out", "float", 32, "0"}}, fixed_ins(2)}), 1},
        {"picker_n", {"pincount=1"}, join({{{"sel", "s32", 16, "0"}, {"out", "float", 32, "0"}}, fixed_ins(1)}), 1},
        {"picker_n", {"pincount=-1"}, join({{{"sel", "s32", 16, "0"}, {"out", "float", 32, "0"}}, fixed_ins(2)}), 1},
        {"picker_n", {"pincount=12"}, join({{{"sel", "s32", 16, "0"}, {"out", "float", 32, "0"}}, fixed_ins(12)}), 1},
        {"picker_n", {"pincount=17"}, join({{{"sel", "s32", 16, "0"}, {"out", "float", 32, "0"}}, fixed_ins(16)}), 1},
        {"picker_n_u32", {}, join({{{"sel", "s32", 16, "0"}, {"out", "u32", 32, "0"}},
                                   pin_array("in", 1, 2, "u32", 16)}), 1},
        {"picker_n_u32", {"pincount=16"}, join({{{"sel", "s32", 16, "0"}, {"out", "u32", 32, "0"}},
                                                pin_array("in", 1, 16, "u32", 16)}), 1},
        {"twoway_picker_n", {}, join({{{"sel", "s32", 16, "0"}, {"out", "float", 48, "0"}},
                                      pin_array("in", 1, 2, "float", 48)}), 1},
        {"twoway_picker_n", {"pincount=3"}, join({{{"sel", "s32", 16, "0"}, {"out", "float", 48, "0"}},
                                                  pin_array("in", 1, 3, "float", 48)}), 1},
        {"decoder_n", {}, join({{{"enable", "bit", 48, "1"}, {"sel", "s32", 16, "0"}},
                                pin_array("out", 1, 2, "bit", 32)}), 0},
        {"decoder_n", {"pincount=16"}, join({{{"enable", "bit", 48, "1"}, {"sel", "s32", 16, "0"}},
                                             pin_array("out", 1, 16, "bit", 32)}), 0},
        // the setup hook writes top-position = n - 1
        {"step_selector", {}, join({{{"up", "bit", 16, "0"}, {"down", "bit", 16, "0"},
                                     {"top-position", "u32", 48, "5"}, {"position", "s32", 48, "0"}},
                                    pin_array("bit-", 2, 6, "bit", 32)}), 1},
        {"step_selector", {"pincount=1"}, join({{{"up", "bit", 16, "0"}, {"down", "bit", 16, "0"},
                                                 {"top-position", "u32", 48, "0"}, {"position", "s32", 48, "0"}},
                                                pin_array("bit-", 2, 1, "bit", 32)}), 1},
        {"step_selector", {"pincount=11"}, join({{{"up", "bit", 16, "0"}, {"down", "bit", 16, "0"},
                                                  {"top-position", "u32", 48, "10"}, {"position", "s32", 48, "0"}},
                                                 pin_array("bit-", 2, 11, "bit", 32)}), 1},
        {"step_selector", {"pincount=33"}, join({{{"up", "bit", 16, "0"}, {"down", "bit", 16, "0"},
                                                  {"top-position", "u32", 48, "31"}, {"position", "s32", 48, "0"}},
                                                 pin_array("bit-", 2, 32, "bit", 32)}), 1},
        {"on_change_writer", {}, {{"in-u32", "u32", 16, "0"}, {"in-s32", "s32", 16, "0"},
                                  {"in-float", "float", 16, "0"}, {"in-bit", "bit", 16, "0"},
                                  {"out-u32", "u32", 48, "0"}, {"out-s32", "s32", 48, "0"},
                                  {"out-float", "float", 48, "0"}, {"out-bit", "bit", 48, "0"}}, 1},
    };
    return c;
}

class selectors : public words_selectors::table_test {};

TEST_P(selectors, table_of_cases) { run_cases(selector_cases()); }

TEST_P(selectors, published_pins_and_funct) { check_interfaces(selector_interfaces()); }

INSTANTIATE_TEST_SUITE_P(all, selectors, ::testing::ValuesIn(modules_of(selector_cases())));

// ---- where the builds differ: a classic float input reads -0.0 as +0.0 ------

struct negative_zero_case {
    std::string block;
    std::vector<pin_value> set;
    std::string out;
    bool passes_sign_in_classic; // io pins are read as stored
};

class selector_builds : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    bool accessor() const { return GetParam() == "accessor"; }
    std::string v2() const { return accessor() ? "v2" : ""; }
};

TEST_P(selector_builds, negative_zero_on_a_float_input) {
    const std::vector<negative_zero_case> cases = {
        {"picker2", {{"in0", "-0.0"}}, "out", false},
        {"picker4", {{"in0", "-0.0"}}, "out", false},
        {"picker8", {{"in0", "-0.0"}}, "out", false},
        {"picker16", {{"in00", "-0.0"}}, "out-f", false},
        {"picker_n", {{"in0", "-0.0"}}, "out", false},
        {"on_change_writer", {{"in-float", "-0.0"}}, "out-float", false},
        {"twoway_picker_n", {{"in0", "-0.0"}}, "out", true},
    };
    int n = 0;
    for (auto &c : cases) {
        std::string name = "z" + std::to_string(n++);
        instance(c.block + v2(), name);
        for (auto &[pin, v] : c.set) set(name + "." + pin, v);
        run();
        bool negative = std::signbit(standin::get_float(name + "." + c.out));
        EXPECT_EQ(negative, accessor() || c.passes_sign_in_classic) << c.block;
        standin::delete_instance(name);
    }
}

// The debounce wait is timed by the thread period: a 1 ms thread and 10 ms
// take the new selection over at the 11th call.
TEST_P(selector_builds, picker16_debounce_follows_the_thread_period) {
    instance("picker16" + v2(), "p");
    set("p.in00", "1");
    set("p.in05", "5");
    set("p.in03", "3");
    set("p.debounce-time", "0.01");
    run();
    EXPECT_EQ(standin::get_float("p.out-f"), 1.0);
    set("p.sel0", "1");
    set("p.sel2", "1");
    for (int call = 1; call <= 10; ++call) {
        run();
        EXPECT_EQ(standin::get_s32("p.selected"), 5);
        EXPECT_NEAR(standin::get_float("p.elapsed"), 0.001 * call, 1e-12) << call;
        EXPECT_EQ(standin::get_float("p.out-f"), 1.0) << call;
    }
    run();
    EXPECT_EQ(standin::get_float("p.out-f"), 5.0);
    EXPECT_EQ(standin::get_s32("p.out-s"), 5);

    // On a 4 ms thread a wait of exactly two periods is over at the third call.
    ASSERT_EQ(standin::new_thread("slow", 4000000), "");
    ASSERT_EQ(standin::new_instance("picker16" + v2(), "q"), "");
    ASSERT_EQ(standin::add_funct("q.funct", "slow"), "");
    set("q.in01", "11");
    set("q.debounce-time", "0.008");
    set("q.sel0", "1");
    for (int call = 1; call <= 2; ++call) {
        ASSERT_EQ(standin::run("slow", 1), "");
        EXPECT_EQ(standin::get_float("q.out-f"), 0.0) << call;
    }
    ASSERT_EQ(standin::run("slow", 1), "");
    EXPECT_EQ(standin::get_float("q.out-f"), 11.0);
}

// Returning to the committed selection during a wait takes it at once but
// leaves the timer running: the next change goes on from where it stopped.
TEST_P(selector_builds, picker16_timer_continues_after_a_flip_back) {
    instance("picker16" + v2(), "p");
    set("p.in00", "1");
    set("p.in01", "2");
    set("p.debounce-time", "0.01");
    set("p.sel0", "1");
    run(3);
    EXPECT_EQ(standin::get_float("p.out-f"), 0.0); // not yet written
    set("p.sel0", "0");
    run();
    EXPECT_EQ(standin::get_float("p.out-f"), 1.0); // committed 0, at once
    EXPECT_EQ(standin::get_s32("p.selected"), 0);
    EXPECT_NEAR(standin::get_float("p.elapsed"), 0.003, 1e-12);
    set("p.sel0", "1");
    for (int call = 1; call <= 7; ++call) {
        run();
        EXPECT_EQ(standin::get_float("p.out-f"), 1.0) << call;
    }
    run();
    EXPECT_EQ(standin::get_float("p.out-f"), 2.0);
}

// With no debounce time the selection is followed at once and nothing is
// committed: a later debounce time still waits for anything but 0.
TEST_P(selector_builds, picker16_without_debounce_commits_nothing) {
    instance("picker16" + v2(), "p");
    set("p.in00", "1");
    set("p.in02", "2");
    set("p.sel1", "1");
    run();
    EXPECT_EQ(standin::get_float("p.out-f"), 2.0);
    set("p.debounce-time", "0.005");
    set("p.in02", "2.5");
    run();
    EXPECT_EQ(standin::get_float("p.out-f"), 2.0); // 2 was never committed: it waits
    EXPECT_NEAR(standin::get_float("p.elapsed"), 0.001, 1e-12);
}

// The decoder and the on-change writer look at a bit input's byte: the
// decoder lights only for the byte 1, the writer copies when the byte changes.
TEST_P(selector_builds, bit_bytes_other_than_one) {
    instance("decoder_n" + v2(), "d", {"pincount=3"});
    set("d.sel", "1");
    standin::set_bit_raw("d.enable", 5);
    run();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(standin::get_bit("d.out" + std::to_string(i))) << i;

    instance("on_change_writer" + v2(), "w");
    set("w.in-bit", "1");
    run(); // remembered byte 1: nothing copied
    EXPECT_FALSE(standin::get_bit("w.out-bit"));
    standin::set_bit_raw("w.in-bit", 2);
    run();
    EXPECT_TRUE(standin::get_bit("w.out-bit"));
    set("w.out-bit", "0");
    standin::set_bit_raw("w.in-bit", 1);
    run(); // byte 2 -> 1 is a change
    EXPECT_TRUE(standin::get_bit("w.out-bit"));
    // out-bit is written as the byte 1
    EXPECT_EQ(standin::read_text("w.out-bit"), "TRUE");
}

// The setup hook runs only after a successful export, and a failure is not
// turned into success by it.
TEST_P(selector_builds, step_selector_failures_are_not_hidden_by_the_setup_hook) {
    ASSERT_EQ(standin::load("step_selector" + v2()), "");
    // the sixth and last output pin (the tenth pin) cannot be made
    standin::fail_call(accessor() ? "halx_pin_newf" : "hal_pin_newf", 9, -17, -17);
    int r = 0;
    EXPECT_NE(standin::new_instance("step_selector" + v2(), "s", {}, &r), "");
    EXPECT_EQ(r, -17);
    EXPECT_FALSE(standin::pin_exists("s.bit-05"));

    standin::fail_call("hal_export_xfunctf", 0, -22);
    EXPECT_NE(standin::new_instance("step_selector" + v2(), "s2", {"pincount=3"}, &r), "");
    EXPECT_EQ(r, -22);

    EXPECT_EQ(standin::new_instance("step_selector" + v2(), "s3", {"pincount=3"}, &r), "");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(standin::get_u32("s3.top-position"), 2u);
    EXPECT_FALSE(standin::pin_exists("s3.bit-03"));
}

// Instances of one module keep their own state and counts.
TEST_P(selector_builds, instances_are_independent) {
    instance("twoway_picker_n" + v2(), "a", {"pincount=2"});
    instance("twoway_picker_n" + v2(), "b", {"pincount=4"});
    set("a.in1", "1");
    set("a.sel", "1");
    set("b.in3", "3");
    set("b.sel", "3");
    run();
    EXPECT_EQ(standin::get_float("a.out"), 1.0);
    EXPECT_EQ(standin::get_float("b.out"), 3.0);
    set("a.out", "10");
    run();
    EXPECT_EQ(standin::get_float("a.in1"), 10.0);
    EXPECT_EQ(standin::get_float("b.in3"), 3.0);
    set("b.sel", "2"); // valid only for b
    set("a.sel", "2");
    set("a.out", "12");
    run();
    EXPECT_EQ(standin::get_float("a.in1"), 10.0); // a ignores sel 2
    EXPECT_EQ(standin::get_float("b.out"), 0.0);  // b copied its in2
}

INSTANTIATE_TEST_SUITE_P(both, selector_builds, ::testing::Values("classic", "accessor"));

} // namespace
