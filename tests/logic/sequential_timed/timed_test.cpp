// Edge detector, pulse timer and click-sequence detector driven on threads
// of 1 ms and of an odd period; every output is checked after every call.
#include <cmath>
#include <cstdio>

#include "driver.hpp"

using namespace seq;

namespace {

using steps = std::vector<calls>;

// Decimal text of an integer, used for nanosecond and state values.
std::string s(long long v) { return std::to_string(v); }

// ns as seconds, in a text that reads back as the same double.
std::string sec(double ns) {
    char b[40];
    // Seventeen significant digits are enough for the text to read back as the same double; ns *
    // 1e-9 converts nanoseconds to seconds.
    std::snprintf(b, sizeof b, "%.17g", ns * 1e-9);
    return b;
}
// The leading '~' makes matches accept a 1e-12 difference, for remaining times produced by
// repeated subtraction.
std::string about_sec(double ns) { return "~" + sec(ns); }

// ---- edge ------------------------------------------------------------------

const std::vector<block_case<steps>> &edge_table() {
    static const std::vector<block_case<steps>> t = {
        {"edge", "falling_edge_by_default", {}, [](int32_t p) {
             // time-left counts down by p per call from w. At p = 1000000 it reads 3000001,
             // 2000001, 1000001, 1 and then 0, so out is true on the trigger call and the three
             // calls after it.
             std::string w = s(3LL * p + 1); // out on ceil(w/p) = 4 calls
             return steps{
                 // the first call only records the input
                 {{{"out-width-ns", w}, {"in", "1"}},
                  {{"out", "0"}, {"out-invert", "1"}, {"last-in", "1"}, {"time-left-ns", "0"}}, 3},
                 {{{"in", "0"}}, {{"out", "1"}, {"out-invert", "0"}, {"last-in", "0"}, {"time-left-ns", w}}},
                 {{}, {{"out", "1"}, {"out-invert", "0"}, {"time-left-ns", s(2LL * p + 1)}}},
                 {{}, {{"out", "1"}, {"out-invert", "0"}, {"time-left-ns", s(p + 1LL)}}},
                 {{}, {{"out", "1"}, {"out-invert", "0"}, {"time-left-ns", "1"}}},
                 {{}, {{"out", "0"}, {"out-invert", "1"}, {"time-left-ns", "0"}}, 3},
                 {{{"in", "1"}}, {{"out", "0"}, {"last-in", "1"}, {"time-left-ns", "0"}}}, // rising: not selected
             };
         }},
        {"edge", "rising_edge_when_in_edge_is_false", {}, [](int32_t p) {
             // The widths p and p + 1 mark the boundary: p leaves nothing after one period, while
             // p + 1 leaves 1 ns and so lasts one more call.
             return steps{
                 {{{"in-edge", "0"}, {"out-width-ns", s(p)}}, {{"out", "0"}}},
                 {{{"in", "1"}}, {{"out", "1"}, {"time-left-ns", s(p)}}}, // width p: one call
                 {{}, {{"out", "0"}, {"time-left-ns", "0"}, {"out-invert", "1"}}},
                 {{{"in", "0"}}, {{"out", "0"}, {"time-left-ns", "0"}}},   // falling: not selected
                 {{{"out-width-ns", s(p + 1LL)}, {"in", "1"}}, {{"out", "1"}, {"time-left-ns", s(p + 1LL)}}},
                 {{}, {{"out", "1"}, {"time-left-ns", "1"}}},               // width p+1: two calls
                 {{}, {{"out", "0"}, {"time-left-ns", "0"}}},
             };
         }},
        {"edge", "both_edges_with_width_zero", {}, [](int32_t) {
             // With width 0, out is true on the trigger call alone.
             return steps{
                 {{{"both", "1"}, {"in", "1"}}, {{"out", "0"}, {"out-invert", "1"}, {"last-in", "1"}}},
                 {{}, {{"out", "0"}}},
                 {{{"in", "0"}}, {{"out", "1"}, {"out-invert", "0"}, {"time-left-ns", "0"}}}, // the trigger call only
                 {{}, {{"out", "0"}, {"out-invert", "1"}, {"time-left-ns", "0"}}},
                 {{{"in", "1"}}, {{"out", "1"}, {"time-left-ns", "0"}}},
                 {{}, {{"out", "0"}}},
             };
         }},
        {"edge", "negative_width_shows_until_the_next_call", {}, [](int32_t) {
             // A negative width shows on the trigger call with out true, then time-left becomes 0
             // on the next call.
             return steps{
                 {{{"out-width-ns", "-5"}}, {{"out", "0"}, {"time-left-ns", "0"}}},
                 {{{"in", "1"}}, {{"out", "0"}}},
                 {{{"in", "0"}}, {{"out", "1"}, {"out-invert", "0"}, {"time-left-ns", "-5"}}},
                 {{}, {{"out", "0"}, {"out-invert", "1"}, {"time-left-ns", "0"}}},
             };
         }},
        {"edge", "new_trigger_restarts_the_width", {}, [](int32_t p) {
             // Both edges trigger with width 3p. The falling edge, arriving when 2p remains,
             // restarts the count at 3p, which then runs 2p, p, 0.
             return steps{
                 {{{"both", "1"}, {"out-width-ns", s(3LL * p)}}, {{"out", "0"}}},
                 {{{"in", "1"}}, {{"out", "1"}, {"time-left-ns", s(3LL * p)}}},
                 {{}, {{"out", "1"}, {"time-left-ns", s(2LL * p)}}},
                 {{{"in", "0"}}, {{"out", "1"}, {"time-left-ns", s(3LL * p)}}},
                 {{}, {{"out", "1"}, {"time-left-ns", s(2LL * p)}}},
                 {{}, {{"out", "1"}, {"time-left-ns", s(p)}}},
                 {{}, {{"out", "0"}, {"time-left-ns", "0"}}},
             };
         }},
        {"edge", "timer_and_edge_memory_are_the_pins", {}, [](int32_t p) {
             // Timer and edge state are written straight into the pins, showing that the block
             // keeps its memory there.
             return steps{
                 // the first call counts the timer down and leaves out alone;
                 // out-invert is the negation of out as read back
                 {{{"time-left-ns", s(2LL * p)}, {"out", "1"}},
                  {{"time-left-ns", s(p)}, {"out", "1"}, {"out-invert", "0"}}},
                 {{}, {{"time-left-ns", "0"}, {"out", "0"}, {"out-invert", "1"}}},
                 // a pulse lengthened from outside
                 {{{"time-left-ns", s(2LL * p)}}, {{"time-left-ns", s(p)}, {"out", "1"}}},
                 {{}, {{"time-left-ns", "0"}, {"out", "0"}}},
                 // last-in written true: in false is a falling edge
                 {{{"last-in", "1"}}, {{"out", "1"}, {"last-in", "0"}}},
                 {{}, {{"out", "0"}}},
                 {{{"last-in", "1"}}, {{"out", "1"}}},
             };
         }},
    };
    return t;
}

// After every call out-invert is the negation of out and last-in holds in.
class edge_block : public driver, public ::testing::WithParamInterface<run_of> {
    // Runs after every table call, in addition to each step's own expectations; b is the "b."
    // prefix.
    void after_each_call(const std::string &b) override {
        EXPECT_NE(standin::get_bit(b + "out-invert"), standin::get_bit(b + "out"));
        EXPECT_EQ(standin::get_bit(b + "last-in"), standin::get_bit(b + "in"));
    }
};
TEST_P(edge_block, table) { run_case(edge_table(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(cases, edge_block, ::testing::ValuesIn(runs(edge_table())),
                         [](const auto &info) { return run_name(edge_table()[info.param.index].name, info.param); });

// ---- timed_pulse -------------------------------------------------------------

const std::vector<block_case<steps>> &pulse_table() {
    static const std::vector<block_case<steps>> t = {
        {"timed_pulse", "rising_edge_and_first_call", {}, [](int32_t p) {
             // At p = 1000000, w is 2.5 ms. time-left reads w, 1.5p and 0.5p, then drops to 0, so
             // out is true for 3 calls. The later values carry '~' because they come from
             // subtraction.
             std::string w = sec(2.5 * p); // out on ceil(2.5) = 3 calls
             return steps{
                 {{{"width", w}, {"in", "1"}}, {{"out", "1"}, {"out-not", "0"}, {"time-left", w}}},
                 {{}, {{"out", "1"}, {"out-not", "0"}, {"time-left", about_sec(1.5 * p)}}},
                 {{}, {{"out", "1"}, {"out-not", "0"}, {"time-left", about_sec(0.5 * p)}}},
                 {{}, {{"out", "0"}, {"out-not", "1"}, {"time-left", "0"}}, 3},
                 {{{"in", "0"}}, {{"out", "0"}, {"time-left", "0"}}}, // falling: not selected
                 {{{"in", "1"}}, {{"out", "1"}, {"time-left", w}}},
             };
         }},
        {"timed_pulse", "width_zero_gives_no_pulse", {}, [](int32_t) {
             // With no width written, the default 0 never raises out.
             return steps{
                 {{{"in", "1"}}, {{"out", "0"}, {"out-not", "1"}, {"time-left", "0"}}},
                 {{{"in", "0"}}, {{"out", "0"}, {"time-left", "0"}}},
                 {{{"in", "1"}}, {{"out", "0"}, {"time-left", "0"}}},
             };
         }},
        {"timed_pulse", "negative_width_stays_until_the_next_trigger", {}, [](int32_t p) {
             // time-left stays at -1 until the next trigger, and out stays false because -1 is not
             // above 0.
             return steps{
                 {{{"width", "-1"}, {"in", "1"}}, {{"out", "0"}, {"out-not", "1"}, {"time-left", "-1"}}},
                 {{}, {{"out", "0"}, {"time-left", "-1"}}, 3},
                 {{{"in", "0"}}, {{"out", "0"}, {"time-left", "-1"}}},
                 {{{"width", sec(2.5 * p)}, {"in", "1"}}, {{"out", "1"}, {"time-left", sec(2.5 * p)}}},
             };
         }},
        {"timed_pulse", "nan_width_is_no_pulse", {}, [](int32_t p) {
             // NaN > 0 is false, so the pulse_block invariant requires out false while time-left
             // is NaN.
             return steps{
                 {{{"width", "nan"}, {"in", "1"}}, {{"out", "0"}, {"out-not", "1"}, {"time-left", "nan"}}},
                 {{{"in", "0"}}, {{"out", "0"}, {"time-left", "nan"}}},
                 {{{"width", sec(0.5 * p)}, {"in", "1"}}, {{"out", "1"}, {"time-left", sec(0.5 * p)}}},
                 {{}, {{"out", "0"}, {"time-left", "0"}}},
             };
         }},
        {"timed_pulse", "retrigger_restarts_a_running_pulse", {}, [](int32_t p) {
             // The second rising edge arrives with 1.5p left and restarts the count at w, so the
             // pulse lasts three calls from the retrigger.
             std::string w = sec(2.5 * p);
             return steps{
                 {{{"width", w}, {"in", "1"}}, {{"out", "1"}, {"time-left", w}}},
                 {{{"in", "0"}}, {{"out", "1"}, {"time-left", about_sec(1.5 * p)}}},
                 {{{"in", "1"}}, {{"out", "1"}, {"time-left", w}}},
                 {{}, {{"out", "1"}, {"time-left", about_sec(1.5 * p)}}},
                 {{}, {{"out", "1"}, {"time-left", about_sec(0.5 * p)}}},
                 {{}, {{"out", "0"}, {"time-left", "0"}}},
             };
         }},
        {"timed_pulse", "not_retriggerable_drops_triggers_while_running", {}, [](int32_t p) {
             // With falling on, every change of in is a trigger, but the ones during a pulse are
             // dropped. Only the first starts the pulse, and the next trigger is honoured only
             // after out has been false for a call.
             std::string w = sec(2.5 * p);
             return steps{
                 {{{"retriggerable", "0"}, {"falling", "1"}, {"width", w}, {"in", "1"}},
                  {{"out", "1"}, {"time-left", w}}},
                 {{{"in", "0"}}, {{"out", "1"}, {"time-left", about_sec(1.5 * p)}}},
                 {{{"in", "1"}}, {{"out", "1"}, {"time-left", about_sec(0.5 * p)}}},
                 // the call that ends the pulse still drops its trigger
                 {{{"in", "0"}}, {{"out", "0"}, {"out-not", "1"}, {"time-left", "0"}}},
                 {{{"in", "1"}}, {{"out", "1"}, {"time-left", w}}},
             };
         }},
        {"timed_pulse", "both_edges_trigger", {}, [](int32_t p) {
             // A width of 0.5p gives one true call per trigger, on either edge.
             std::string w = sec(0.5 * p);
             return steps{
                 {{{"falling", "1"}, {"width", w}, {"in", "1"}}, {{"out", "1"}, {"time-left", w}}},
                 {{}, {{"out", "0"}, {"time-left", "0"}}},
                 {{{"in", "0"}}, {{"out", "1"}, {"time-left", w}}},
                 {{}, {{"out", "0"}, {"time-left", "0"}}},
             };
         }},
        {"timed_pulse", "falling_edge_only", {}, [](int32_t p) {
             // A width of 1.5p gives two true calls after the falling edge; the rising edge on the
             // first call is ignored.
             std::string w = sec(1.5 * p);
             return steps{
                 {{{"rising", "0"}, {"falling", "1"}, {"width", w}, {"in", "1"}}, {{"out", "0"}, {"time-left", "0"}}},
                 {{{"in", "0"}}, {{"out", "1"}, {"time-left", w}}},
                 {{}, {{"out", "1"}, {"time-left", about_sec(0.5 * p)}}},
                 {{}, {{"out", "0"}, {"time-left", "0"}}},
             };
         }},
    };
    return t;
}

// After every call out-not is the negation of out, and out is true exactly
// while time-left is above 0.
class pulse_block : public driver, public ::testing::WithParamInterface<run_of> {
    void after_each_call(const std::string &b) override {
        EXPECT_NE(standin::get_bit(b + "out-not"), standin::get_bit(b + "out"));
        // Negative and NaN time-left both require out false here.
        EXPECT_EQ(standin::get_bit(b + "out"), standin::get_float(b + "time-left") > 0);
    }
};
TEST_P(pulse_block, table) { run_case(pulse_table(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(cases, pulse_block, ::testing::ValuesIn(runs(pulse_table())),
                         [](const auto &info) { return run_name(pulse_table()[info.param.index].name, info.param); });

// The parameter true selects "timed_pulsev2", false selects "timed_pulse".
class pulse_build : public driver, public ::testing::WithParamInterface<bool> {};

// The classic build reads width as width + 0.0: -0.0 shows as +0.0 there and
// unchanged in the accessor build; neither makes a pulse.
TEST_P(pulse_build, negative_zero_width_by_the_build_rule) {
    start(1000000);
    make(GetParam() ? "timed_pulsev2" : "timed_pulse", "b");
    set("b.width", "-0.0");
    set("b.in", "1");
    call();
    double v = standin::get_float("b.time-left");
    // This holds for both signs, since -0.0 == 0.0; the signbit check below tells the builds
    // apart.
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(std::signbit(v), GetParam());
    EXPECT_TRUE(holds("b.out", "0"));
}

INSTANTIATE_TEST_SUITE_P(both, pulse_build, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "accessor" : "classic"); });

// ---- tap_sequence ------------------------------------------------------------

const char *const tap_outputs[] = {"single-click", "single-click-only", "double-click", "double-click-only",
                                   "triple-click", "triple-click-only", "quadruple-click", "quadruple-click-only"};

// Durations here are in nanoseconds.
constexpr uint64_t ms = 1000000;
// These match the starting values of max-hold-ns, max-space-ns and output-hold-ns in the shapes
// table.
constexpr uint64_t default_limit = 250 * ms;
constexpr uint64_t default_hold = 100 * ms;

// Truncates: at p = 333333, 100 ms is 300 calls, since 300 * 333333 = 99999900 ns.
long calls_in(uint64_t ns, int32_t p) { return static_cast<long>(ns / p); }

// Every output false and state 0 from call 0 on, unless a later event says
// otherwise.
timeline quiet(long length) {
    timeline t;
    t.length = length;
    // Each of the 8 outputs and state start with an event at call 0, which drive(timeline)
    // requires.
    for (const char *o : tap_outputs) t.expect.push_back({0, o, "0"});
    t.expect.push_back({0, "state", "0"});
    return t;
}

// An output raised at call `at` for `hold` calls.
void pulse(timeline &t, const std::string &out, long at, long hold) {
    // The output reads 1 from call at through at + hold - 1, then 0 from the second event on.
    t.expect.push_back({at, out, "1"});
    t.expect.push_back({at + hold, out, "0"});
}

// n presses of press_ns with gaps of gap_ns, the first at call 0, then a gap
// past the limit: each release raises the running count, the time-out the
// exact count (default limits and hold).
timeline clicks(int n, uint64_t press_ns, uint64_t gap_ns, int32_t p) {
    // hold rounds up where press and gap round down. At p = 333333, hold is 301 calls (ceil of 100
    // ms / p), and at 1 ms it is 100.
    long press = calls_in(press_ns, p), gap = calls_in(gap_ns, p), hold = hold_calls(default_hold, p);
    long release = 0;
    timeline t = quiet(0);
    for (int k = 0; k < n; ++k) {
        // Presses are evenly spaced, each press + gap calls after the previous one.
        long down = k * (press + gap);
        release = down + press;
        t.inputs.push_back({down, "in", "1"});
        t.inputs.push_back({release, "in", "0"});
        // State reads 2k + 1 while press k is down and 2k + 2 after its release.
        t.expect.push_back({down, "state", s(2 * k + 1)});
        t.expect.push_back({release, "state", s(2 * k + 2)});
        // tap_outputs[2k] is the running count for press k (single through quadruple), so n can be
        // at most 4.
        pulse(t, tap_outputs[2 * k], release, hold);
    }
    // first_call_over adds limit / p + 1 calls; at p = 1 ms that is 251 calls after the last
    // release.
    long timeout = release + first_call_over(default_limit, p);
    t.expect.push_back({timeout, "state", "0"});
    // Index 2n - 1 is the exact-count "-only" output: n = 1 gives single-click-only and n = 4
    // gives quadruple-click-only.
    pulse(t, tap_outputs[2 * n - 1], timeout, hold);
    // Three calls past the end of the last pulse, so its return to 0 is checked.
    t.length = timeout + hold + 3;
    return t;
}

const std::vector<block_case<timeline>> &tap_table() {
    static const std::vector<block_case<timeline>> t = {
        {"tap_sequence", "single_click_press_100ms", {}, [](int32_t p) { return clicks(1, 100 * ms, 0, p); }},
        {"tap_sequence", "double_click", {}, [](int32_t p) { return clicks(2, 40 * ms, 200 * ms, p); }},
        {"tap_sequence", "triple_click", {}, [](int32_t p) { return clicks(3, 240 * ms, 240 * ms, p); }},
        {"tap_sequence", "quadruple_click", {}, [](int32_t p) { return clicks(4, 50 * ms, 50 * ms, p); }},
        {"tap_sequence", "fifth_press_abandons_without_exact_count", {}, [](int32_t p) {
             timeline t = clicks(4, 50 * ms, 50 * ms, p);
             // Four presses and gaps of q calls each put the fourth release, with state 8, at call
             // 7q.
             long q = calls_in(50 * ms, p);
             // drop the quadruple-click-only pulse and its state 0: the fifth press comes first
             std::erase_if(t.expect, [&](const event &e) {
                 // The call-0 event of quadruple-click-only is kept, so that output must stay 0
                 // throughout; state events at or before 7q remain.
                 return (e.pin == "quadruple-click-only" && e.call > 0) || (e.pin == "state" && e.call > 7 * q);
             });
             t.inputs.push_back({8 * q, "in", "1"});
             // The fifth press is down from 8q until it is released at 13q, where state is
             // expected back at 0.
             t.inputs.push_back({8 * q + 5 * q, "in", "0"}); // held past the limit: state 9 has none
             t.expect.push_back({8 * q, "state", "9"});
             t.expect.push_back({13 * q, "state", "0"});
             t.length = 13 * q + first_call_over(default_limit, p) + hold_calls(default_hold, p);
             return t;
         }},
        {"tap_sequence", "press_held_too_long_waits_for_release", {}, [](int32_t p) {
             // State reads 1, becomes 9 once the hold limit passes while the press is still down,
             // and becomes 0 at release. With only the quiet events for the outputs, no click
             // output may rise.
             long release = calls_in(400 * ms, p);
             timeline t = quiet(release + first_call_over(default_limit, p) + 3);
             t.inputs = {{0, "in", "1"}, {release, "in", "0"}};
             t.expect.push_back({0, "state", "1"});
             t.expect.push_back({first_call_over(default_limit, p), "state", "9"});
             t.expect.push_back({release, "state", "0"});
             return t;
         }},
        {"tap_sequence", "long_second_press_keeps_the_single_click", {}, [](int32_t p) {
             // A 20 ms press and gap lead to a second press that is never released. State reaches
             // 9 after the limit, the single-click pulse from r1 still appears, and
             // single-click-only must stay 0.
             long r1 = calls_in(20 * ms, p), d2 = r1 + calls_in(20 * ms, p);
             long hold = hold_calls(default_hold, p);
             timeline t = quiet(d2 + first_call_over(default_limit, p) + 10);
             t.inputs = {{0, "in", "1"}, {r1, "in", "0"}, {d2, "in", "1"}};
             t.expect.push_back({0, "state", "1"});
             t.expect.push_back({r1, "state", "2"});
             t.expect.push_back({d2, "state", "3"});
             t.expect.push_back({d2 + first_call_over(default_limit, p), "state", "9"});
             pulse(t, "single-click", r1, hold);
             return t;
         }},
        {"tap_sequence", "inverted_input_with_own_limits_and_zero_hold",
         {}, [](int32_t p) {
             // a press is in = false; output-hold-ns 0 clears an output on the next call
             long press = calls_in(3 * ms, p), over = first_call_over(10 * ms, p);
             // All call-0 inputs are written before the first call, in list order; the press (in =
             // 0) comes at call 5 and the release at 5 + press. With output-hold-ns 0, each output
             // lasts one call, hence the hold of 1 in the pulses.
             timeline t = quiet(5 + press + over + 5);
             t.inputs = {{0, "invert-input", "1"}, {0, "in", "1"}, {0, "max-space-ns", s(10 * ms)},
                         {0, "output-hold-ns", "0"}, {5, "in", "0"}, {5 + press, "in", "1"}};
             t.expect.push_back({5, "state", "1"});
             t.expect.push_back({5 + press, "state", "2"});
             t.expect.push_back({5 + press + over, "state", "0"});
             pulse(t, "single-click", 5 + press, 1);
             pulse(t, "single-click-only", 5 + press + over, 1);
             return t;
         }},
    };
    return t;
}

class tap_block : public driver, public ::testing::WithParamInterface<run_of> {};
TEST_P(tap_block, timeline) { run_case(tap_table(), GetParam()); }
// Only the classic tap_sequence build is run; runs() is told not to add the "v2" build.
INSTANTIATE_TEST_SUITE_P(cases, tap_block, ::testing::ValuesIn(runs(tap_table(), false)),
                         [](const auto &info) { return run_name(tap_table()[info.param.index].name, info.param); });

// With a 2 s thread the time since the release passes 2^32 ns on the third
// call of the gap; it stays at the top instead of wrapping, so a limit just
// below 2^32 ns still ends the sequence.
TEST_F(driver, tap_sequence_elapsed_time_saturates) {
    // A period of 2e9 ns fits in int32_t.
    start(2000000000);
    make("tap_sequence", "b");
    timeline t = quiet(6);
    // The release is at call 1. Calls 2, 3 and 4 see 2e9, 4e9 and 6e9 ns elapsed. Only 6e9 exceeds
    // 4294967294; wrapped, it would become 1705032704 and stay under the limit.
    t.inputs = {{0, "max-space-ns", "4294967294"}, {0, "in", "1"}, {1, "in", "0"}};
    t.expect.push_back({0, "state", "1"});
    t.expect.push_back({1, "state", "2"});
    t.expect.push_back({4, "state", "0"});
    // At a 2 s period the 100 ms default hold rounds up to one call.
    pulse(t, "single-click", 1, 1);
    pulse(t, "single-click-only", 4, 1);
    // Driven directly with the "b." prefix, without a table, so no after_each_call checks are
    // added.
    drive(t, "b.");
}

} // namespace
