// Clocked store, toggle, on/off request, debounce and reset: each block's
// table of calls, run with both builds on threads of two periods (these
// blocks count calls, so the period must not matter).
#include <cmath>
#include <cstring>

#include "driver.hpp"

using namespace seq;

namespace {

using steps = std::vector<calls>;
using seq_case = block_case<steps>;

// A table that does not depend on the period.
std::function<steps(int32_t)> fixed(steps s) {
    return [s](int32_t) { return s; };
}

// Debounce channel 0 counting up to delay d and back down, state checked on
// every call: out rises on the (d+1)-th true call, falls on the (d+1)-th
// false call; channel 1, never driven, stays 0.
steps debounce_count_up_and_down(int d) {
    steps s;
    s.push_back({{{"delay", std::to_string(d)}, {"0.in", "1"}}, {}, 0});
    for (int k = 1; k <= d; ++k)
        s.push_back({{}, {{"0.state", std::to_string(k)}, {"0.out", "0"}, {"1.out", "0"}}});
    s.push_back({{}, {{"0.state", std::to_string(d)}, {"0.out", "1"}}, 3});
    s.push_back({{{"0.in", "0"}}, {}, 0});
    for (int k = d - 1; k >= 0; --k)
        s.push_back({{}, {{"0.state", std::to_string(k)}, {"0.out", "1"}, {"1.out", "0"}}});
    s.push_back({{}, {{"0.state", "0"}, {"0.out", "0"}}, 3});
    return s;
}

const std::vector<seq_case> &table() {
    static const std::vector<seq_case> t = {
        // ---- clocked store ----
        {"clocked_store", "clock_set_and_reset", {}, fixed({
            {{{"data", "1"}, {"clk", "1"}}, {{"out", "1"}}},   // clk true at the first call is an edge
            {{{"data", "0"}}, {{"out", "1"}}, 3},              // clk held: data stored once only
            {{{"clk", "0"}}, {{"out", "1"}}},
            {{{"clk", "1"}}, {{"out", "0"}}},                  // rising edge stores data
            {{{"clk", "0"}, {"set", "1"}}, {{"out", "1"}}},
            {{{"reset", "1"}}, {{"out", "0"}}},                // reset wins over set
            {{{"set", "0"}, {"data", "1"}, {"clk", "1"}}, {{"out", "0"}}}, // and over the clock
            {{{"reset", "0"}}, {{"out", "0"}}},                // that edge was seen: nothing stored
            {{{"clk", "0"}}, {{"out", "0"}}},
            {{{"clk", "1"}}, {{"out", "1"}}},
        })},
        {"clocked_store", "out_written_from_outside_stays", {}, fixed({
            {{{"out", "1"}}, {{"out", "1"}}, 2},
            {{{"clk", "1"}}, {{"out", "0"}}},                  // data 0 stored on the edge
            {{{"out", "1"}}, {{"out", "1"}}, 2},               // clk held: the written value stays
            {{{"set", "1"}, {"out", "0"}}, {{"out", "1"}}},
        })},
        // ---- toggle ----
        {"toggle", "default_debounce_two", {}, fixed({
            {{}, {{"out", "0"}, {"debounce", "2"}}},
            {{{"in", "1"}}, {{"out", "0"}}},
            {{}, {{"out", "1"}}},                              // second pressed call toggles
            {{}, {{"out", "1"}}, 20},                          // a long press toggles once
            {{{"in", "0"}}, {{"out", "1"}}},                   // counter 1
            {{{"in", "1"}}, {{"out", "1"}}, 3},                // counter not yet back at 0: no toggle
            {{{"in", "0"}}, {{"out", "1"}}, 30},               // long release
            {{{"in", "1"}}, {{"out", "1"}}},                   // still needs two pressed calls
            {{}, {{"out", "0"}}},
        })},
        {"toggle", "bounce_does_not_toggle", {}, fixed({
            {{{"in", "1"}}, {{"out", "0"}}},
            {{{"in", "0"}}, {{"out", "0"}}},
            {{{"in", "1"}}, {{"out", "0"}}},
            {{}, {{"out", "1"}}},
        })},
        {"toggle", "debounce_one_toggles_on_first_press", {}, fixed({
            {{{"debounce", "1"}, {"in", "1"}}, {{"out", "1"}, {"debounce", "1"}}},
            {{{"in", "0"}}, {{"out", "1"}}},
            {{{"in", "1"}}, {{"out", "0"}}},
        })},
        {"toggle", "out_of_range_debounce_becomes_two", {}, fixed({
            {{{"debounce", "0"}, {"in", "1"}}, {{"debounce", "2"}, {"out", "0"}}},
            {{}, {{"out", "1"}}},                              // the corrected value counts at once
            {{{"debounce", "10001"}, {"in", "0"}}, {{"debounce", "2"}}},
            {{{"debounce", "4294967295"}}, {{"debounce", "2"}}},
            {{{"debounce", "10000"}}, {{"debounce", "10000"}}},
        })},
        {"toggle", "lowered_debounce_clamps_the_count", {}, fixed({
            {{{"debounce", "5"}, {"in", "1"}}, {{"out", "0"}}, 3}, // count 3
            {{{"debounce", "2"}}, {{"out", "1"}}},             // count 4 clamped to 2, toggles
            {{{"in", "0"}}, {{"out", "1"}}, 2},                // 2 -> 0: ready again
            {{{"in", "1"}}, {{"out", "1"}}},
            {{}, {{"out", "0"}}},
        })},
        {"toggle", "out_written_from_outside_is_toggled", {}, fixed({
            {{{"out", "1"}, {"in", "1"}}, {{"out", "1"}}},
            {{}, {{"out", "0"}}},
        })},
        // ---- on/off request ----
        {"on_off_request", "either_edge_requests_until_confirmed", {}, fixed({
            {{}, {{"on", "0"}, {"off", "0"}}},
            {{{"in", "1"}}, {{"on", "1"}, {"off", "0"}}},
            {{}, {{"on", "1"}, {"off", "0"}}, 3},              // held until is-on confirms
            {{{"is-on", "1"}}, {{"on", "0"}, {"off", "0"}}},
            {{{"in", "0"}}, {{"on", "0"}, {"off", "1"}}},      // a falling edge requests too
            {{}, {{"on", "0"}, {"off", "1"}}, 3},
            {{{"is-on", "0"}}, {{"on", "0"}, {"off", "0"}}},
        })},
        {"on_off_request", "device_already_on_gets_off", {}, fixed({
            {{{"is-on", "1"}}, {{"on", "0"}, {"off", "0"}}},
            {{{"in", "1"}}, {{"on", "0"}, {"off", "1"}}},
            {{}, {{"on", "0"}, {"off", "1"}}},
            {{{"is-on", "0"}}, {{"on", "0"}, {"off", "0"}}},
        })},
        {"on_off_request", "change_while_pending_asks_against_is_on", {}, fixed({
            {{{"in", "1"}}, {{"on", "1"}, {"off", "0"}}},
            {{{"in", "0"}}, {{"on", "1"}, {"off", "0"}}},      // is-on still false: on again
            {{{"is-on", "1"}}, {{"on", "0"}, {"off", "0"}}},
            {{{"in", "1"}}, {{"on", "0"}, {"off", "1"}}},
            {{{"in", "0"}}, {{"on", "0"}, {"off", "1"}}},      // is-on still true: off again
        })},
        // ---- debounce ----
        {"debounce", "delay_five", {}, fixed(debounce_count_up_and_down(5))},
        {"debounce", "delay_two_on_the_last_channel", {"pincount=16"}, fixed({
            {{{"delay", "2"}, {"15.in", "1"}}, {{"15.out", "0"}, {"15.state", "1"}}},
            {{}, {{"15.out", "0"}, {"15.state", "2"}}},
            {{}, {{"15.out", "1"}, {"15.state", "2"}, {"14.out", "0"}}},
        })},
        {"debounce", "delay_zero_follows_at_once", {}, fixed({
            {{{"delay", "0"}, {"3.in", "1"}}, {{"3.out", "1"}, {"3.state", "0"}}},
            {{{"3.in", "0"}}, {{"3.out", "0"}, {"3.state", "0"}}},
        })},
        {"debounce", "negative_delay_becomes_one", {}, fixed({
            {{{"delay", "-3"}, {"0.in", "1"}}, {{"delay", "1"}, {"0.state", "1"}, {"0.out", "0"}}},
            {{}, {{"0.out", "1"}, {"delay", "1"}}},
            {{{"delay", "-2147483648"}}, {{"delay", "1"}}},
        })},
        {"debounce", "state_written_from_outside_moves_the_count", {}, fixed({
            {{{"0.in", "1"}, {"0.state", "5"}}, {{"0.out", "1"}, {"0.state", "5"}}},
            {{{"0.in", "0"}, {"0.state", "0"}}, {{"0.out", "0"}}},
            {{{"0.in", "1"}, {"0.state", "-7"}}, {{"0.state", "-6"}, {"0.out", "0"}}},
            {{{"0.state", "2147483647"}}, {{"0.state", "2147483647"}, {"0.out", "1"}}},
        })},
        // ---- reset ----
        {"reset", "rising_edge_copies_once", {}, fixed({
            {{{"reset-u32", "7"}, {"reset-s32", "-3"}, {"reset-float", "2.5"}, {"reset-bit", "1"}, {"trigger", "1"}},
             {{"out-u32", "7"}, {"out-s32", "-3"}, {"out-float", "2.5"}, {"out-bit", "1"}}}, // first call: an edge
            {{{"out-u32", "1"}, {"out-s32", "1"}, {"out-float", "1"}, {"out-bit", "0"}},
             {{"out-u32", "1"}, {"out-s32", "1"}, {"out-float", "1"}, {"out-bit", "0"}}, 2}, // trigger held
            {{{"trigger", "0"}}, {{"out-u32", "1"}, {"out-s32", "1"}, {"out-float", "1"}, {"out-bit", "0"}}},
            {{{"trigger", "1"}}, {{"out-u32", "7"}, {"out-s32", "-3"}, {"out-float", "2.5"}, {"out-bit", "1"}}},
        })},
        {"reset", "falling_edge_only", {}, fixed({
            {{{"rising", "0"}, {"falling", "1"}, {"reset-u32", "4294967295"}, {"trigger", "1"}}, {{"out-u32", "0"}}},
            {{{"trigger", "0"}}, {{"out-u32", "4294967295"}}},
            {{{"out-u32", "5"}}, {{"out-u32", "5"}}, 2},
        })},
        {"reset", "both_edges_copy_and_retriggerable_changes_nothing", {}, fixed({
            {{{"falling", "1"}, {"retriggerable", "0"}, {"reset-s32", "1"}, {"trigger", "1"}}, {{"out-s32", "1"}}},
            {{{"reset-s32", "2"}}, {{"out-s32", "1"}}},
            {{{"trigger", "0"}}, {{"out-s32", "2"}}},
            {{{"reset-s32", "3"}}, {{"out-s32", "2"}}},
            {{{"trigger", "1"}}, {{"out-s32", "3"}}},
        })},
        {"reset", "neither_edge_never_copies", {}, fixed({
            {{{"rising", "0"}, {"reset-s32", "9"}, {"trigger", "1"}}, {{"out-s32", "0"}}},
            {{{"trigger", "0"}}, {{"out-s32", "0"}}},
            {{{"trigger", "1"}}, {{"out-s32", "0"}}},
        })},
    };
    return t;
}

class sequential : public driver, public ::testing::WithParamInterface<run_of> {};

TEST_P(sequential, table) { run_case(table(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(blocks, sequential, ::testing::ValuesIn(runs(table())),
                         [](const auto &info) { return run_name(table()[info.param.index].name, info.param); });

// ---- what the tables cannot say ---------------------------------------------

class sequential_build : public driver, public ::testing::WithParamInterface<bool> {
  protected:
    std::string build(const std::string &block) { return GetParam() ? block + "v2" : block; }
};

// Any non-zero byte in a bit cell is true.
TEST_P(sequential_build, any_nonzero_byte_is_true) {
    start(1000000);
    make(build("clocked_store"), "c");
    make(build("toggle"), "t");
    make(build("debounce"), "d");
    standin::set_bit_raw("c.data", 0x80);
    standin::set_bit_raw("c.clk", 2);
    set("t.debounce", "1");
    standin::set_bit_raw("t.in", 0xff);
    set("d.delay", "0");
    standin::set_bit_raw("d.0.in", 4);
    call();
    EXPECT_TRUE(holds("c.out", "1"));
    EXPECT_TRUE(holds("t.out", "1"));
    EXPECT_TRUE(holds("d.0.out", "1"));
}

// The classic build reads a float input as value + 0.0, so -0.0 arrives as
// +0.0; the accessor build copies the value unchanged.
TEST_P(sequential_build, reset_copies_negative_zero_by_the_build_rule) {
    start(1000000);
    make(build("reset"), "r");
    set("r.out-float", "5");
    set("r.reset-float", "-0.0");
    set("r.trigger", "1");
    call();
    double v = standin::get_float("r.out-float");
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(std::signbit(v), GetParam());
}

// pincount: -1 and 0 give 8 channels, above 16 gives 16; only the channels
// made are run.
TEST_P(sequential_build, debounce_channels_follow_pincount) {
    start(1000000);
    struct row { std::string param; int channels; };
    int k = 0;
    for (const row &r : std::vector<row>{{"", 8}, {"pincount=-1", 8}, {"pincount=0", 8}, {"pincount=1", 1},
                                         {"pincount=5", 5}, {"pincount=16", 16}, {"pincount=20", 16}}) {
        std::string name = "d" + std::to_string(k++);
        make(build("debounce"), name, r.param.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.param});
        for (const char *kind : {".in", ".out", ".state"}) {
            int n = 0;
            for (auto &p : standin::pins(name + "."))
                n += p.name.size() > std::strlen(kind) && p.name.ends_with(kind);
            EXPECT_EQ(n, r.channels) << r.param << " " << kind;
        }
        set(name + ".delay", "0");
        for (int i = 0; i < r.channels; ++i) set(name + "." + std::to_string(i) + ".in", "1");
        call();
        for (int i = 0; i < r.channels; ++i) EXPECT_TRUE(holds(name + "." + std::to_string(i) + ".out", "1")) << r.param;
    }
}

INSTANTIATE_TEST_SUITE_P(both, sequential_build, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "accessor" : "classic"); });

} // namespace
