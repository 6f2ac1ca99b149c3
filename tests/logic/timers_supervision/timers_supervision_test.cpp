// Timers, safety and supervision blocks, generators and the message printer.
#include <cmath>
#include <cstring>

#include "fixture.hpp"

using namespace testing_support;

namespace {

// Test base for single-block checks; instance_on creates the thread and loads the module only when
// they are missing, so several instances of one module can share a thread and one load.
class blocks : public platform_test {
  protected:
    // Makes an instance whose functs run on thread `thread` (made on demand).
    void instance_on(const std::string &thread, int32_t period, const std::string &module, const std::string &name,
                     const std::vector<std::string> &params = {}) {
        // A thread is taken as existing when its measured-period pin exists; a second new_thread
        // for the same name is never attempted.
        if (!standin::pin_exists(standin::measured_period_pin(thread))) {
            ASSERT_EQ(standin::new_thread(thread, period), "");
        }
        if (!standin::module(module)) {
            ASSERT_EQ(standin::load(module), "");
        }
        ASSERT_EQ(standin::new_instance(module, name, params), "");
        // Every funct whose name starts with the instance name and a dot is added to the thread,
        // so blocks with several functs (such as process and set-timeouts) all run there.
        for (auto &f : standin::functs(name + ".")) ASSERT_EQ(standin::add_funct(f, thread), "");
    }
    void run_on(const std::string &thread, long periods = 1) { ASSERT_EQ(standin::run(thread, periods), ""); }
    int count_messages(const std::string &text, int level = 1) {
        int n = 0;
        // The comparison yields a bool that adds as 0 or 1, so the result is the number of log
        // entries matching both the exact text and the level.
        for (auto &m : standin::messages()) n += m.text == text && m.level == level;
        return n;
    }
    int count_calls(const std::string &call) {
        int n = 0;
        for (auto &c : standin::calls()) n += c == call;
        return n;
    }
};

// Runs each test twice: the parameter "" picks the classic build and "v2" the accessor build, so
// build("bit_lag") names either bit_lag or bit_lagv2.
class both : public blocks, public ::testing::WithParamInterface<std::string> {
  protected:
    std::string build(const std::string &classic) const { return classic + GetParam(); }
    bool accessor() const { return GetParam() == "v2"; }
};
// Gives the two runs readable names instead of an empty suffix, which could not appear in a test
// name.
INSTANTIATE_TEST_SUITE_P(builds, both, ::testing::Values("", "v2"), [](auto &i) {
    return i.param.empty() ? std::string("classic") : std::string("accessor");
});

// ---- bit_lag ---------------------------------------------------------------
// A 250 ms thread keeps every sum of periods exact in binary.

TEST_P(both, bit_lag_delays_each_direction) {
    // 250000000 ns is 0.25 s, a power-of-two fraction, so elapsed sums such as 0.75 compare
    // exactly.
    instance_on("q", 250000000, build("bit_lag"), "d");
    set("d.off-delay", "0.75");
    // Each step sets its pins, runs one 0.25 s period and then checks. The on-delay of 0.5 needs
    // two calls with in true (elapsed 0.25, then 0.5). The off-delay set above to 0.75 needs three
    // calls after the last change to 0 (0.25, 0.5, 0.75). The pulse in steps 4 to 6 only restarts
    // elapsed each time.
    std::vector<step> steps = {
        {{{"in", "1"}}, {{"out", "0"}, {"elapsed", "0.25"}}},
        {{}, {{"out", "1"}, {"elapsed", "0.5"}}},      // on-delay 0.5 reached
        {{}, {{"out", "1"}, {"elapsed", "0.5"}}},      // equal: elapsed keeps its value
        {{{"in", "0"}}, {{"out", "1"}, {"elapsed", "0.25"}}},
        {{{"in", "1"}}, {{"out", "1"}, {"elapsed", "0.25"}}}, // short pulse never reaches out
        {{{"in", "0"}}, {{"out", "1"}, {"elapsed", "0.25"}}}, // and the time restarts from 0
        {{}, {{"out", "1"}, {"elapsed", "0.5"}}},
        {{}, {{"out", "0"}, {"elapsed", "0.75"}}},     // off-delay 0.75 reached
    };
    // Numbers steps from 1 so a failed expectation names the step it came from.
    int n = 0;
    for (auto &s : steps) {
        ++n;
        for (auto &[p, v] : s.set) set("d." + p, v);
        run_on("q");
        for (auto &[p, v] : s.expect) EXPECT_TRUE(holds("d." + p, v)) << "step " << n;
    }
}

TEST_P(both, bit_lag_zero_delays_follow_at_once_and_nan_never_switches) {
    instance_on("q", 250000000, build("bit_lag"), "z");
    // Both instances share thread q, so each run_on call advances z and n together.
    instance_on("q", 250000000, build("bit_lag"), "n");
    set("z.on-delay", "0");
    set("z.off-delay", "0");
    set("n.on-delay", "nan");
    set("z.in", "1");
    set("n.in", "1");
    // With zero delays the output follows the input on the same call it changes, with no period of
    // lag.
    run_on("q");
    EXPECT_TRUE(holds("z.out", "1"));
    set("z.in", "0");
    run_on("q");
    EXPECT_TRUE(holds("z.out", "0"));
    // A NaN on-delay never compares as reached, so n.out stays 0 and elapsed keeps growing: 1 + 1
    // + 100 calls of 0.25 s give 25.5.
    run_on("q", 100);
    EXPECT_TRUE(holds("n.out", "0"));
    EXPECT_TRUE(holds("n.elapsed", "25.5")); // 102 calls of 0.25 s
}

// ---- period and time -------------------------------------------------------

TEST_F(blocks, period_shows_nominal_and_measured_period) {
    // A period of 333333 ns is not a whole number of microseconds, so the nominal value shows any
    // rounding.
    instance_on("odd", 333333, "period", "p");
    // Writing the measured-period pin before the run lets actual-period-ns be told apart from
    // period-ns.
    standin::set_s32(standin::measured_period_pin("odd"), 333402);
    run_on("odd");
    EXPECT_TRUE(holds("p.period-ns", "333333"));
    EXPECT_TRUE(holds("p.actual-period-ns", "333402"));
    // Called outside any thread the funct has no thread period, and both outputs read 0.
    ASSERT_EQ(standin::call_funct("p.funct"), ""); // outside any thread
    EXPECT_TRUE(holds("p.period-ns", "0"));
    EXPECT_TRUE(holds("p.actual-period-ns", "0"));
}

TEST_F(blocks, time_counts_measured_periods_into_hours_minutes_seconds) {
    instance_on("sec", 1000000000, "timev2", "c");
    // Before start is set, five one-second calls leave the outputs at 0.
    run_on("sec", 5);
    EXPECT_TRUE(holds("c.seconds", "0")) << "stopped: no counting";
    set("c.start", "1");
    // 3661 s splits into 1 h, 1 min and 1 s.
    run_on("sec", 3661);
    EXPECT_TRUE(holds("c.seconds", "1"));
    EXPECT_TRUE(holds("c.minutes", "1"));
    EXPECT_TRUE(holds("c.hours", "1"));
    // This brings the total to 90000 s, exactly 25 h; hours do not wrap at 24.
    run_on("sec", 90000 - 3661);
    EXPECT_TRUE(holds("c.seconds", "0"));
    EXPECT_TRUE(holds("c.minutes", "0"));
    EXPECT_TRUE(holds("c.hours", "25"));
    // It adds the measured period, not the nominal one.
    standin::set_s32(standin::measured_period_pin("sec"), 2000000000);
    run_on("sec");
    EXPECT_TRUE(holds("c.seconds", "2"));
    // start and zero on one call: restart, this call's period counted.
    set("c.zero", "1");
    // zero and start on one call: the count clears and this call's 2 s is still added, so seconds
    // is 2 and hours 0.
    run_on("sec");
    EXPECT_TRUE(holds("c.seconds", "2"));
    EXPECT_TRUE(holds("c.hours", "0"));
    // Outside any thread the measured period is 0.
    set("c.zero", "0");
    // With a measured period of 0 outside a thread, the call adds nothing and seconds stays 2.
    ASSERT_EQ(standin::call_funct("c.funct"), "");
    EXPECT_TRUE(holds("c.seconds", "2"));
    // stop: outputs keep their values even with zero... zero clears them.
    set("c.start", "0");
    run_on("sec", 3);
    EXPECT_TRUE(holds("c.seconds", "2"));
}

// ---- fault_accumulator -----------------------------------------------------

TEST_P(both, fault_accumulator_latches_until_a_reset_edge) {
    // With the default settings each call with error-in adds 1 to count and each clean call
    // removes 1, and error-out trips when count reaches 100.
    instance(build("fault_accumulator"), "f");
    EXPECT_TRUE(holds("f.ok-out", "1"));
    set("f.error-in", "1");
    run(99);
    EXPECT_TRUE(holds("f.count", "99"));
    EXPECT_TRUE(holds("f.error-out", "0"));
    run();
    EXPECT_TRUE(holds("f.count", "100"));
    EXPECT_TRUE(holds("f.error-out", "1"));
    EXPECT_TRUE(holds("f.ok-out", "0"));
    set("f.error-in", "0");
    // Fifty clean calls take count from 100 to 50 while error-out stays latched.
    run(50);
    EXPECT_TRUE(holds("f.count", "50"));
    EXPECT_TRUE(holds("f.error-out", "1")) << "latched while the count falls";
    set("f.reset", "1");
    run();
    EXPECT_TRUE(holds("f.count", "0"));
    EXPECT_TRUE(holds("f.error-out", "0"));
    EXPECT_TRUE(holds("f.ok-out", "1"));
    // A reset edge on a call with an error leaves count at harm.
    set("f.reset", "0");
    // A call with reset false is needed first so the next reset of 1 is a rising edge.
    run();
    set("f.reset", "1");
    set("f.error-in", "1");
    set("f.harm", "7");
    // On a reset edge with an error, count is cleared and then this call's harm added, leaving 7.
    run();
    EXPECT_TRUE(holds("f.count", "7"));
}

TEST_P(both, fault_accumulator_without_latching_follows_the_threshold) {
    instance(build("fault_accumulator"), "f");
    set("f.latching", "0");
    set("f.threshold", "3");
    set("f.harm", "2");
    // With harm 2, heal 1 and threshold 3, count goes 2, 4, 3, 2, 1, 0, 0; error-out is true while
    // count is at least 3, so it sets at 4, holds at 3 and clears at 2.
    run_steps({{{{"error-in", "1"}}, {{"count", "2"}, {"error-out", "0"}}},
               {{}, {{"count", "4"}, {"error-out", "1"}, {"ok-out", "0"}}},
               {{{"error-in", "0"}}, {{"count", "3"}, {"error-out", "1"}}},
               {{}, {{"count", "2"}, {"error-out", "0"}, {"ok-out", "1"}}},
               {{}, {{"count", "1"}}},
               {{}, {{"count", "0"}}},
               {{}, {{"count", "0"}}}}, // held at min
              "f.");
}

TEST_P(both, fault_accumulator_limits_and_disable) {
    instance(build("fault_accumulator"), "f");
    set("f.min", "50");
    set("f.max", "10");
    // With min 50 above max 10 the max clamp is applied last, so count is 10.
    run();
    EXPECT_TRUE(holds("f.count", "10")) << "min above max: always max";
    set("f.enable", "0");
    set("f.error-in", "1");
    // While disabled, count reads 0 and error-out and ok-out follow error-in directly on each
    // call.
    run();
    EXPECT_TRUE(holds("f.count", "0"));
    EXPECT_TRUE(holds("f.error-out", "1"));
    EXPECT_TRUE(holds("f.ok-out", "0"));
    set("f.error-in", "0");
    run();
    EXPECT_TRUE(holds("f.error-out", "0"));
    EXPECT_TRUE(holds("f.ok-out", "1"));
}

// A sum beyond the s32 range must clamp at max, not wrap below min (which
// would clear the error while error-in is still true).
TEST_P(both, fault_accumulator_sum_past_s32_clamps) {
    instance(build("fault_accumulator"), "f");
    set("f.latching", "0");
    set("f.max", "2147483647");
    set("f.harm", "2147483647");
    set("f.error-in", "1");
    // Three calls each adding 2147483647 would pass the s32 range; count must stay at max and
    // error-out stay true.
    run(3);
    EXPECT_TRUE(holds("f.count", "2147483647"));
    EXPECT_TRUE(holds("f.error-out", "1"));
    set("f.error-in", "0");
    set("f.heal", "-2147483648"); // healing by the most negative value adds 2^31
    run();
    EXPECT_TRUE(holds("f.count", "2147483647"));
}

// ---- halt_guard --------------------------------------------------------------

TEST_P(both, halt_guard_latches_faults_and_toggles_its_watchdog) {
    instance(build("halt_guard"), "h");
    set("h.ok-in", "1");
    // After a reset edge with ok-in true, watchdog toggles 1, 0, 1 on each call while ok-out
    // holds. A fault latches fault-out and freezes watchdog at its last level until the next reset
    // edge clears it. Dropping ok-in also latches a fault, and a reset held true is no edge, so it
    // stays latched.
    run_steps({{{}, {{"ok-out", "0"}, {"fault-out", "0"}, {"watchdog", "0"}}}, // nothing before a reset edge
               {{{"reset", "1"}}, {{"ok-out", "1"}, {"fault-out", "0"}, {"watchdog", "1"}}},
               {{}, {{"watchdog", "0"}}},
               {{{"reset", "0"}}, {{"watchdog", "1"}}},
               {{{"fault-in", "1"}}, {{"ok-out", "0"}, {"fault-out", "1"}, {"watchdog", "1"}}},
               {{{"fault-in", "0"}}, {{"ok-out", "0"}, {"fault-out", "1"}, {"watchdog", "1"}}},
               {{{"reset", "1"}}, {{"ok-out", "1"}, {"fault-out", "0"}, {"watchdog", "0"}}},
               {{{"ok-in", "0"}}, {{"ok-out", "0"}, {"fault-out", "1"}}},
               // reset held true while the fault clears: no edge, stays latched
               {{{"ok-in", "1"}}, {{"ok-out", "0"}, {"fault-out", "1"}}}},
              "h.");
}

// ---- thread_breaker ------------------------------------------------------------

TEST_F(blocks, thread_breaker_stops_threads_for_every_true_input_on_every_call) {
    // pincount=3 gives pins in0 to in2 only.
    instance("thread_breaker", "b", {"pincount=3"});
    EXPECT_FALSE(standin::pin_exists("b.in3"));
    run(2);
    EXPECT_TRUE(holds("b.stopped", "0"));
    EXPECT_EQ(count_calls("hal_stop_threads()"), 0);
    set("b.in2", "1");
    // One true input on one call gives one hal_stop_threads call and one message naming the pin,
    // funct and thread t.
    run();
    EXPECT_TRUE(standin::threads_stopped());
    EXPECT_TRUE(holds("b.stopped", "1"));
    EXPECT_EQ(count_calls("hal_stop_threads()"), 1);
    EXPECT_EQ(count_messages("thread_breaker b.funct on t: pin 'in2' became true"), 1);
    standin::start_threads();
    set("b.in0", "1");
    // With in0 and in2 both true, this call stops threads twice, bringing the total to 3, and logs
    // one message per pin.
    run();
    EXPECT_EQ(count_calls("hal_stop_threads()"), 3);
    EXPECT_EQ(count_messages("thread_breaker b.funct on t: pin 'in0' became true"), 1);
    EXPECT_EQ(count_messages("thread_breaker b.funct on t: pin 'in2' became true"), 2);
    // Called outside a thread, the message shows an empty thread name.
    ASSERT_EQ(standin::call_funct("b.funct"), "");
    EXPECT_EQ(count_messages("thread_breaker b.funct on : pin 'in0' became true"), 1);
    set("b.in0", "0");
    set("b.in2", "0");
    standin::start_threads();
    // Inputs back at 0 and threads restarted, yet stopped stays set.
    run();
    EXPECT_TRUE(holds("b.stopped", "1")) << "never cleared";
}

TEST_F(blocks, thread_breaker_and_watchdog_describe_pincount) {
    ASSERT_EQ(standin::load("thread_breaker"), "");
    ASSERT_EQ(standin::load("watchdogv2"), "");
    ASSERT_EQ(standin::load("pattern"), "");
    // The symbol is the address of a const char pointer, so it is dereferenced once to read the
    // description text.
    auto text = [](const char *m) {
        return std::string(*static_cast<const char **>(standin::symbol(m, "rtapi_instinfo_description_pincount")));
    };
    EXPECT_EQ(text("thread_breaker"), "number of input pins, in0..inN");
    EXPECT_EQ(text("pattern"), "number of input pins, in0..inN");
    EXPECT_EQ(text("watchdogv2"), "Index used by all arrays of pins and variables");
}

// ---- watchdog --------------------------------------------------------------------

class watchdog_test : public both {
  protected:
    // The classic build names its enable pin enable-in, the accessor build enable.
    std::string enable() const { return accessor() ? "w.enable" : "w.enable-in"; }
    // Drives enable low and then high with both functs running after each change, so whichever
    // funct watches enable sees a rising edge and arms the watchdog.
    void arm() {
        set(enable(), "0");
        run_on(process_thread);
        if (process_thread != timeout_thread) run_on(timeout_thread);
        set(enable(), "1");
        run_on(process_thread);
        if (process_thread != timeout_thread) run_on(timeout_thread);
        ASSERT_TRUE(holds("w.ok-out", "1"));
    }
    // Both default to t, the thread instance() uses; functs_on_two_threads splits them.
    std::string process_thread = "t", timeout_thread = "t";
};
INSTANTIATE_TEST_SUITE_P(builds, watchdog_test, ::testing::Values("", "v2"), [](auto &i) {
    return i.param.empty() ? std::string("classic") : std::string("accessor");
});

TEST_P(watchdog_test, pins_and_functs) {
    // pincount=3 gives input-00 to input-02 and timeout-00 to timeout-02.
    instance(build("watchdog"), "w", {"pincount=3"});
    EXPECT_TRUE(standin::pin_exists("w.input-02"));
    EXPECT_TRUE(standin::pin_exists("w.timeout-02"));
    EXPECT_FALSE(standin::pin_exists("w.input-03"));
    EXPECT_TRUE(standin::pin_exists(enable()));
    EXPECT_EQ(standin::functs("w."), (std::vector<std::string>{"w.process", "w.set-timeouts"}));
}

TEST_P(watchdog_test, timeout_of_one_and_a_half_seconds_on_a_1ms_thread) {
    instance(build("watchdog"), "w");
    set("w.timeout-00", "1.5");
    arm();
    // 1.5 s on a 1 ms thread is 1500 calls; ok-out holds through them and drops on the 1501st.
    run(1500);
    EXPECT_TRUE(holds("w.ok-out", "1"));
    run();
    EXPECT_TRUE(holds("w.ok-out", "0"));
    // Re-armed by a new rising edge, with a fresh countdown; a change of the
    // input in either direction reloads it.
    arm();
    run(1000);
    set("w.input-00", "1");
    run(1000);
    set("w.input-00", "0");
    run(1000);
    // The call that changed input-00 reloads the countdown, and 1000 + 501 calls follow it: 1500
    // countdown calls plus the change call itself, so ok-out still holds.
    run(501); // 1500 countdown calls after the change call
    EXPECT_TRUE(holds("w.ok-out", "1"));
    run();
    EXPECT_TRUE(holds("w.ok-out", "0"));
}

TEST_P(watchdog_test, zero_and_negative_timeouts_need_a_change_every_call) {
    instance(build("watchdog"), "w", {"pincount=2"});
    set("w.timeout-00", "0");
    set("w.timeout-01", "-3");
    // A timeout of 0 or below leaves no calls to count down, so every call must see a change on
    // that input.
    arm();
    bool level = false;
    for (int i = 0; i < 5; ++i) {
        level = !level;
        set("w.input-00", level ? "1" : "0");
        set("w.input-01", level ? "1" : "0");
        run();
        ASSERT_TRUE(holds("w.ok-out", "1")) << i;
    }
    EXPECT_TRUE(holds("w.timeout-01", "-3")) << "the pin is not rewritten";
    set("w.input-00", level ? "0" : "1"); // only input 0 changes
    run();
    EXPECT_TRUE(holds("w.ok-out", "0"));
}

TEST_P(watchdog_test, a_new_timeout_waits_for_a_change_or_a_rearm) {
    instance(build("watchdog"), "w");
    set("w.timeout-00", "0.01");
    arm();
    set("w.timeout-00", "1");
    // The running countdown was loaded from 0.01 s, which is 10 calls; the new 1 s value is not
    // yet used.
    run(10);
    EXPECT_TRUE(holds("w.ok-out", "1"));
    run();
    EXPECT_TRUE(holds("w.ok-out", "0")) << "the running countdown was the old one";
    // Re-arming loads the new 1 s timeout, so 999 calls of 1 ms keep ok-out set.
    arm();
    run(999);
    EXPECT_TRUE(holds("w.ok-out", "1"));
}

TEST_P(watchdog_test, functs_on_two_threads) {
    process_thread = "fast";
    timeout_thread = "slow";
    // fast has a 1 ms period and slow 10 ms; the 0.05 s timeout is counted in 50 calls of process
    // on fast.
    ASSERT_EQ(standin::new_thread("fast", 1000000), "");
    ASSERT_EQ(standin::new_thread("slow", 10000000), "");
    ASSERT_EQ(standin::load(build("watchdog")), "");
    ASSERT_EQ(standin::new_instance(build("watchdog"), "w"), "");
    ASSERT_EQ(standin::add_funct("w.process", "fast"), "");
    ASSERT_EQ(standin::add_funct("w.set-timeouts", "slow"), "");
    set("w.timeout-00", "0.05");
    arm();
    // Four rounds give 40 fast calls with no input change, still under 50.
    for (int i = 0; i < 4; ++i) {
        run_on("fast", 10);
        run_on("slow");
    }
    EXPECT_TRUE(holds("w.ok-out", "1"));
    // Eleven more make 51 calls with no change, so the countdown runs out.
    run_on("fast", 11);
    EXPECT_TRUE(holds("w.ok-out", "0"));
    // Running set-timeouts again without an enable edge does not re-arm.
    run_on("slow"); // no enable edge: stays disarmed
    EXPECT_TRUE(holds("w.ok-out", "0"));
}

// ---- generators --------------------------------------------------------------

TEST_P(both, keepalive_clock_divides_the_call_rate) {
    instance(build("keepalive_clock"), "k");
    // Packs out, out-2 and out-4 into a 3-bit value, out being bit 0.
    auto value = [&] {
        return int(standin::get_bit("k.out")) | int(standin::get_bit("k.out-2")) << 1 |
               int(standin::get_bit("k.out-4")) << 2;
    };
    run();
    int first = value();
    for (int i = 1; i < 20; ++i) {
        run();
        // Each call advances the value by one, modulo 8.
        EXPECT_EQ(value(), (first + i) % 8) << i;
    }
    set("k.enable", "0");
    run(3);
    // While disabled all three outputs read 0.
    EXPECT_EQ(value(), 0);
    set("k.enable", "1");
    run();
    // The three disabled calls do not advance the counter: the first enabled call is the 20th
    // counted step after first, giving (first + 20) % 8.
    EXPECT_EQ(value(), (first + 20) % 8) << "continues from the shared counter";
}

TEST_P(both, keepalive_clock_counter_is_shared_by_instances) {
    instance(build("keepalive_clock"), "a");
    instance(build("keepalive_clock"), "b");
    run();
    // Both instances share one counter and run one after the other on each period, so their low
    // bits differ by one step.
    bool a = standin::get_bit("a.out"), b = standin::get_bit("b.out");
    EXPECT_NE(a, b);
    for (int i = 0; i < 6; ++i) {
        run();
        // Between two calls of one instance the counter moves by 2, leaving each low bit
        // unchanged.
        EXPECT_EQ(standin::get_bit("a.out"), a) << "advanced by 2 between calls of one instance";
        EXPECT_EQ(standin::get_bit("b.out"), b);
    }
}

TEST_F(blocks, pattern_shows_the_low_bits_of_its_call_count) {
    instance("pattern", "p", {"pincount=3"});
    EXPECT_FALSE(standin::pin_exists("p.out3"));
    // Each string lists out0 first. The first call shows 000, so each call shows how many calls
    // came before it; the ninth wraps back to 000.
    const char *want[] = {"000", "100", "010", "110", "001", "101", "011", "111", "000"};
    for (const char *w : want) {
        run();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(holds("p.out" + std::to_string(i), std::string(1, w[i]))) << w;
    }
}

TEST_P(both, lightness_curve_values_and_recomputing_only_on_change) {
    instance(build("lightness_curve"), "l");
    standin::set_float("l.out", 42.0);
    // The input starts at 0.0, which equals the stored previous input, so the output set by hand
    // is not rewritten.
    run(); // in 0.0 equals the starting previous input: out untouched
    EXPECT_TRUE(holds("l.out", "42"));
    struct row { double in, out; };
    // Above 0.08 the output is ((in + 0.16) / 1.16) cubed, below it in / 9.033; 0.079996 still
    // takes the cube. Inputs past 1 give 1, below 0 give 0. EXPECT_EQ on doubles is exact, so the
    // expected values use the same expressions.
    for (auto r : std::vector<row>{{0.5, std::pow(0.66 / 1.16, 3.0)},
                                   {0.05, 0.05 / 9.033},
                                   {0.079996, std::pow((0.079996 + 0.16) / 1.16, 3.0)},
                                   {1.5, 1.0},
                                   {1.0, 1.0},
                                   {-1.0, 0.0},
                                   {INFINITY, 1.0}}) {
        standin::set_float("l.in", r.in);
        run();
        EXPECT_EQ(standin::get_float("l.out"), r.out) << r.in;
    }
    // The same input again: not recomputed.
    standin::set_float("l.out", 7.0);
    run();
    EXPECT_EQ(standin::get_float("l.out"), 7.0);
    // NaN never equals: computed (as 0) on every call.
    standin::set_float("l.in", NAN);
    run();
    EXPECT_EQ(standin::get_float("l.out"), 0.0);
    standin::set_float("l.out", 7.0);
    run();
    EXPECT_EQ(standin::get_float("l.out"), 0.0);
    // -0.0 equals 0.0 in both builds.
    standin::set_float("l.in", 0.0);
    run();
    standin::set_float("l.out", 7.0);
    // -0.0 compares equal to 0.0, so no recompute and the 7 set by hand stays.
    standin::set_float("l.in", -0.0);
    run();
    EXPECT_EQ(standin::get_float("l.out"), 7.0);
}

// ---- message ---------------------------------------------------------------------

class message_test : public both {
  protected:
    // The accessor build prints its text with a trailing newline; the classic one prints it as
    // given.
    std::string printed(const std::string &text) const { return accessor() ? text + "\n" : text; }
    void make(const std::vector<std::string> &args) {
        ASSERT_EQ(standin::load(build("message")), "");
        ASSERT_EQ(standin::new_instance(build("message"), "m", args), "");
        ASSERT_EQ(standin::add_funct("m.funct", "t"), "");
    }
};
INSTANTIATE_TEST_SUITE_P(builds, message_test, ::testing::Values("", "v2"), [](auto &i) {
    return i.param.empty() ? std::string("classic") : std::string("accessor");
});

TEST_P(message_test, setup_logs_the_arguments_and_their_copy) {
    make({"first", "second"});
    std::vector<std::string> logged;
    // Only level-1 messages are kept, so messages logged at other levels are left out of the
    // comparison.
    for (auto &m : standin::messages())
        if (m.level == 1) logged.push_back(m.text);
    std::vector<std::string> args{build("message"), "m", "first", "second"};
    std::vector<std::string> want = args;
    // Expected log: module name, instance name and both arguments, then the same four again from
    // the copy.
    want.insert(want.end(), args.begin(), args.end());
    EXPECT_EQ(logged, want);
}

TEST_P(message_test, rising_trigger_prints_the_selected_text_once) {
    // The message entries are module name, instance name, then the arguments, so number 3 selects
    // "second %s %n".
    make({"first", "second %s %n"});
    standin::clear_log();
    set("m.message-num", "3");
    run();
    EXPECT_TRUE(standin::messages().empty());
    set("m.trigger", "1");
    // Trigger held true for three calls still prints only on its rising edge, and the text is
    // printed as is.
    run(3);
    EXPECT_EQ(count_messages(printed("second %s %n")), 1) << "printed as data, once";
    set("m.trigger", "0");
    run();
    EXPECT_EQ(standin::messages().size(), 1u) << "falling edge prints nothing";
    // force: prints on its rising edge only while trigger equals edge
    set("m.force", "1");
    // A force edge while trigger is still 0 and edge keeps its default of true prints nothing.
    run();
    EXPECT_EQ(standin::messages().size(), 1u);
    set("m.force", "0");
    set("m.trigger", "1");
    run();
    EXPECT_EQ(standin::messages().size(), 2u);
    set("m.force", "1");
    // With trigger now 1, matching edge, a force edge prints again.
    run();
    EXPECT_EQ(standin::messages().size(), 3u);
}

TEST_P(message_test, falling_edge_setting_and_out_of_range_numbers) {
    make({"zero-based"});
    standin::clear_log();
    set("m.message-num", "2");
    // Entry 2 is "zero-based", the first argument.
    run();
    // A new edge setting makes the previous trigger the opposite level: with
    // trigger already at the new level, this call prints.
    set("m.edge", "0");
    run();
    EXPECT_EQ(count_messages(printed("zero-based")), 1);
    set("m.trigger", "1");
    run();
    EXPECT_EQ(count_messages(printed("zero-based")), 1) << "rising edge with edge false";
    set("m.trigger", "0");
    run();
    EXPECT_EQ(count_messages(printed("zero-based")), 2) << "falling edge with edge false";
    standin::clear_log();
    // Numbers past the last entry or below 0 select nothing, so neither edge prints.
    for (const char *n : {"3", "-1", "2147483647"}) {
        set("m.message-num", n);
        set("m.trigger", "1");
        run();
        set("m.trigger", "0");
        run();
    }
    EXPECT_TRUE(standin::messages().empty());
    set("m.message-num", "1");
    set("m.trigger", "1");
    run();
    set("m.trigger", "0");
    run();
    EXPECT_EQ(count_messages(printed("m")), 1) << "entry 1 is the instance name";
}

TEST_P(message_test, trigger_already_true_prints_force_already_true_does_not) {
    make({"x"});
    set("m.message-num", "2");
    set("m.force", "1");
    standin::clear_log();
    // force already true at the first call is no edge, so nothing prints; trigger going true
    // afterwards still prints.
    run();
    EXPECT_TRUE(standin::messages().empty());
    set("m.trigger", "1");
    run();
    EXPECT_EQ(count_messages(printed("x")), 1);
}

TEST_P(message_test, failed_argument_copy_fails_the_instance) {
    ASSERT_EQ(standin::load(build("message")), "");
    // Making halg_dupargv fail makes the argument copy fail during setup.
    standin::fail_call("halg_dupargv");
    standin::clear_log();
    int r = 0;
    EXPECT_NE(standin::new_instance(build("message"), "m", {"x"}, &r), "");
    // The instance returns -12 and exports no functs.
    EXPECT_EQ(r, -12);
    EXPECT_TRUE(standin::functs("m.").empty());
}

} // namespace
