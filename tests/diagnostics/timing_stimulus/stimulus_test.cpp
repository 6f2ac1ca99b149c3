// Test stimulus: waveform_source (a hand-written channel module) and
// shuttle_move_trial.
#include <cfloat>
#include <cmath>
#include <limits>

#include "fixture.hpp"

using namespace testing_support;

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();
const double two_pi = 2.0 * std::acos(-1.0);

void fresh() {
    standin::reset();
    standin::set_module_dir(MODULE_DIR);
    standin::clear_log();
}

int count_calls(const std::string &prefix) {
    int n = 0;
    for (auto &c : standin::calls()) n += c.starts_with(prefix);
    return n;
}

// ---- waveform_source: loading ---------------------------------------------------------

class waveform_load : public platform_test {};

TEST_F(waveform_load, one_channel_by_default_with_its_pins_funct_and_module_information) {
    int r = -99;
    ASSERT_EQ(standin::load("waveform_source", {}, &r), "");
    EXPECT_EQ(r, 0);
    struct p {
        std::string name;
        int type, dir;
        std::string start;
    };
    const std::vector<p> want = {
        {"square", HAL_FLOAT, HAL_OUT, "0"},   {"sawtooth", HAL_FLOAT, HAL_OUT, "0"},
        {"triangle", HAL_FLOAT, HAL_OUT, "0"}, {"sine", HAL_FLOAT, HAL_OUT, "0"},
        {"cosine", HAL_FLOAT, HAL_OUT, "0"},   {"clock", HAL_BIT, HAL_OUT, "0"},
        {"frequency", HAL_FLOAT, HAL_IN, "1"}, {"amplitude", HAL_FLOAT, HAL_IN, "1"},
        {"offset", HAL_FLOAT, HAL_IN, "0"},
    };
    const auto made = standin::pins("waveform_source.");
    ASSERT_EQ(made.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(made[i].name, "waveform_source.0." + want[i].name);
        EXPECT_EQ(made[i].type, want[i].type) << want[i].name;
        EXPECT_EQ(made[i].dir, want[i].dir) << want[i].name;
        EXPECT_TRUE(made[i].classic);
        EXPECT_TRUE(holds(made[i].name, want[i].start));
    }
    EXPECT_EQ(standin::functs(), std::vector<std::string>{"waveform_source.0.update"});
    EXPECT_EQ(count_calls("hal_export_funct(waveform_source.0.update, 1, 0, "), 1);
    EXPECT_EQ(count_calls("hal_xinit(1, 0, 0, null, null, waveform_source)"), 1);
    EXPECT_TRUE(standin::has_message("WAVEFORM_SOURCE: installed 1 signal generators\n", 3));
    EXPECT_TRUE(standin::component_ready("waveform_source"));

    const standin::module_info *m = standin::module("waveform_source");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->tags.empty());
    EXPECT_EQ(m->exports, (std::vector<std::string>{
                              "rtapi_info_description", "rtapi_info_license", "rtapi_info_type_num_chan",
                              "rtapi_info_address_num_chan", "rtapi_info_description_num_chan",
                              "rtapi_info_type_names", "rtapi_info_address_names", "rtapi_info_description_names",
                              "rtapi_app_main", "rtapi_app_exit", "rtapi_fs_read", "rtapi_fs_write"}));
    auto text = [](const char *sym) {
        auto **p = static_cast<const char **>(standin::symbol("waveform_source", sym));
        return p && *p ? std::string(*p) : std::string("(none)");
    };
    EXPECT_EQ(text("rtapi_info_description"), "Signal Generator Component for Zeph HAL");
    EXPECT_EQ(text("rtapi_info_license"), "GPL");
    EXPECT_EQ(text("rtapi_info_type_num_chan"), "i");
    EXPECT_EQ(text("rtapi_info_description_num_chan"), "number of channels");
    EXPECT_EQ(text("rtapi_info_type_names"), "1-16s");
    EXPECT_EQ(text("rtapi_info_description_names"), "names of waveform_source");
}

TEST_F(waveform_load, channels_from_num_chan_or_names) {
    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += (i ? ",n" : "n") + std::to_string(i);
    struct c {
        std::vector<std::string> params;
        int result;
        size_t count;
        std::vector<std::string> channels; // some of them
        std::string message;
    };
    for (const c &k : std::vector<c>{
             {{"num_chan=3"}, 0, 3, {"waveform_source.0", "waveform_source.1", "waveform_source.2"}, ""},
             {{"names=a,b"}, 0, 2, {"a", "b"}, ""},
             {{"num_chan=16"}, 0, 16, {"waveform_source.0", "waveform_source.15"}, ""},
             {{"names=" + sixteen}, 0, 16, {"n0", "n15"}, ""},
             {{"num_chan=2", "names=a"}, -22, 0, {}, "num_chan= and names= are mutually exclusive\n"},
             {{"num_chan=17"}, -1, 0, {}, "WAVEFORM_SOURCE: ERROR: invalid number of channels: 17\n"},
             {{"num_chan=-1"}, -1, 0, {}, "WAVEFORM_SOURCE: ERROR: invalid number of channels: -1\n"},
             {{"num_chan=-22"}, -1, 0, {}, "WAVEFORM_SOURCE: ERROR: invalid number of channels: -22\n"},
         }) {
        SCOPED_TRACE(k.params.back());
        fresh();
        int r = -99;
        standin::load("waveform_source", k.params, &r);
        EXPECT_EQ(r, k.result);
        for (auto &ch : k.channels) {
            EXPECT_TRUE(standin::pin_exists(ch + ".offset")) << ch;
            EXPECT_EQ(standin::functs(ch + ".update"), std::vector<std::string>{ch + ".update"});
        }
        if (k.result == 0) {
            EXPECT_EQ(standin::functs().size(), k.count);
            EXPECT_EQ(standin::pins().size(), 9 * k.count);
            // All channels in one block: nine pin fields and the phase each.
            EXPECT_EQ(count_calls("halg_malloc("), 1);
            if (sizeof(void *) == 4) {
                EXPECT_EQ(count_calls("halg_malloc(1, " + std::to_string(48 * k.count) + ")"), 1);
            }
            EXPECT_TRUE(standin::has_message("WAVEFORM_SOURCE: installed " + std::to_string(k.count) +
                                             " signal generators\n", 3));
        } else {
            EXPECT_TRUE(standin::has_message(k.message, 1));
            EXPECT_TRUE(standin::pins().empty());
            EXPECT_FALSE(standin::component_exists("waveform_source"));
            EXPECT_EQ(count_calls("hal_xinit("), 0) << "refused before registering";
        }
    }
}

// Every failure after registering unregisters the component once and fails
// the load with -1 and its message.
TEST_F(waveform_load, load_failures_unregister_once_and_report) {
    struct c {
        std::string call;
        int skip;
        std::vector<std::string> messages;
        int exits;
    };
    for (const c &k : std::vector<c>{
             {"hal_xinit", 0, {"WAVEFORM_SOURCE: ERROR: hal_init() failed\n"}, 0},
             {"halg_malloc", 0, {"WAVEFORM_SOURCE: ERROR: hal_malloc() failed\n"}, 1},
             {"hal_pin_newf", 0, {"WAVEFORM_SOURCE: ERROR: waveform_source 0 var export failed\n"}, 1},
             {"hal_pin_newf", 9 + 8, {"WAVEFORM_SOURCE: ERROR: waveform_source 1 var export failed\n"}, 1},
             {"hal_export_funct", 1,
              {"WAVEFORM_SOURCE: ERROR: update funct export failed\n",
               "WAVEFORM_SOURCE: ERROR: waveform_source 1 var export failed\n"},
              1},
         }) {
        SCOPED_TRACE(k.call + " " + std::to_string(k.skip));
        fresh();
        standin::fail_call(k.call, k.skip);
        int r = 0;
        EXPECT_NE(standin::load("waveform_source", {"num_chan=2"}, &r), "");
        EXPECT_EQ(r, -1);
        for (auto &m : k.messages) EXPECT_TRUE(standin::has_message(m, 1)) << m;
        EXPECT_EQ(count_calls("halg_exit("), k.exits);
        EXPECT_FALSE(standin::component_exists("waveform_source"));
        EXPECT_FALSE(standin::has_message("installed"));
        standin::clear_failures();
    }
}

// ---- waveform_source: the waves ---------------------------------------------------------

class waveform : public platform_test {
  protected:
    void load(const std::string &names) { ASSERT_EQ(standin::load("waveform_source", {"names=" + names}), ""); }
    void setup(const std::string &ch, double frequency, double amplitude, double offset) {
        standin::set_float(ch + ".frequency", frequency);
        standin::set_float(ch + ".amplitude", amplitude);
        standin::set_float(ch + ".offset", offset);
    }
    struct waves {
        double square, sawtooth, triangle, sine, cosine;
        bool clock;
    };
    waves read(const std::string &ch) {
        return {standin::get_float(ch + ".square"), standin::get_float(ch + ".sawtooth"),
                standin::get_float(ch + ".triangle"), standin::get_float(ch + ".sine"),
                standin::get_float(ch + ".cosine"), standin::get_bit(ch + ".clock")};
    }
};

// The waves as functions of the phase p in [0, 1): square and clock high in
// the second half, a rising sawtooth, a triangle falling from +1 at 0 to -1
// at one half, and sine and cosine of the angle (the module's turn is
// 6.2831854, within 1e-7 of 2 pi).
struct expected_channel {
    std::string name;
    int64_t step; // cycles per call in units of 1/10000
    double frequency, amplitude, offset;
    int64_t calls = 0;
};

void check_waves(const expected_channel &e, const std::string &where) {
    SCOPED_TRACE(e.name + " after " + std::to_string(e.calls) + " calls" + where);
    const int64_t units = (e.calls * e.step) % 10000; // the exact phase, in 1/10000
    const double p = units / 10000.0;
    const double a = e.amplitude, o = e.offset;
    const std::string ch = e.name;
    // At the two jumps (phase 0 and one half) the summed phase may lie on
    // either side: the discontinuous waves are checked elsewhere.
    if (units != 0 && units != 5000) {
        EXPECT_EQ(standin::get_bit(ch + ".clock"), p > 0.5);
        EXPECT_NEAR(standin::get_float(ch + ".square"), o + (p > 0.5 ? a : -a), 1e-12);
        EXPECT_NEAR(standin::get_float(ch + ".sawtooth"), o + a * (2.0 * p - 1.0), 1e-9);
    }
    EXPECT_NEAR(standin::get_float(ch + ".triangle"), o + a * (1.0 - 4.0 * std::min(p, 1.0 - p)), 1e-9);
    EXPECT_NEAR(standin::get_float(ch + ".sine"), o + a * std::sin(two_pi * p), 1e-6 * std::fabs(a));
    EXPECT_NEAR(standin::get_float(ch + ".cosine"), o + a * std::cos(two_pi * p), 1e-6 * std::fabs(a));
}

// Three channels of different frequency, amplitude and offset over 2500 calls
// of a 1 ms thread (2.5 to 18.75 cycles); one channel's funct joins later and
// runs on its own phase.
TEST_F(waveform, every_wave_of_every_channel_over_many_periods) {
    load("a,b,c");
    std::vector<expected_channel> chans = {
        {"a", 10, 1.0, 1.0, 0.0}, {"b", 30, 3.0, 2.5, -1.0}, {"c", 75, 7.5, 0.5, 10.0}};
    for (auto &c : chans) setup(c.name, c.frequency, c.amplitude, c.offset);
    ASSERT_EQ(standin::add_funct("a.update", "t"), "");
    ASSERT_EQ(standin::add_funct("b.update", "t"), "");
    for (int n = 1; n <= 2500; ++n) {
        if (n == 301) {
            ASSERT_EQ(standin::add_funct("c.update", "t"), "");
        }
        run();
        for (auto &c : chans) {
            if (c.name != "c" || n > 300) ++c.calls;
            if (c.calls > 0) check_waves(c, "");
        }
        if (HasFailure()) break;
    }
    EXPECT_EQ(chans[2].calls, 2200);
    EXPECT_TRUE(holds("c.frequency", "7.5"));
}

// The first call with the defaults: phase 0.001.
TEST_F(waveform, the_first_call_with_the_defaults) {
    load("a");
    ASSERT_EQ(standin::add_funct("a.update", "t"), "");
    run();
    EXPECT_EQ(standin::get_float("a.square"), -1.0);
    EXPECT_NEAR(standin::get_float("a.sawtooth"), -0.998, 1e-15);
    EXPECT_NEAR(standin::get_float("a.triangle"), 0.996, 1e-15);
    EXPECT_FALSE(standin::get_bit("a.clock"));
}

// A frequency above half the funct's rate (infinity too) is limited to it in
// the pin; the phase then steps by one half: 0.5, 0, 0.5 ... At 0.5 the clock
// is low and square is -amplitude + offset.
TEST_F(waveform, the_frequency_is_limited_to_half_the_rate) {
    for (double f : {1000.0, 1e9, inf_v}) {
        SCOPED_TRACE(f);
        fresh();
        SetUp();
        load("a");
        ASSERT_EQ(standin::add_funct("a.update", "t"), "");
        setup("a", f, 2.0, 0.25);
        for (int i = 0; i < 4; ++i) {
            run();
            EXPECT_TRUE(holds("a.frequency", "500"));
            const bool half = i % 2 == 0;
            waves w = read("a");
            EXPECT_FALSE(w.clock);
            EXPECT_EQ(w.square, -1.75);
            EXPECT_EQ(w.sawtooth, half ? 0.25 : -1.75);
            EXPECT_EQ(w.triangle, half ? -1.75 : 2.25);
        }
    }
    fresh();
    SetUp();
    load("a");
    ASSERT_EQ(standin::add_funct("a.update", "t"), "");
    setup("a", 499.0, 1.0, 0.0);
    run();
    EXPECT_TRUE(holds("a.frequency", "499"));
}

// A negative frequency lets the phase fall below 0 without wrapping: the
// sawtooth and triangle run on beyond +-amplitude while sine and cosine stay
// periodic.
TEST_F(waveform, a_negative_frequency_drifts_below_zero) {
    load("a");
    ASSERT_EQ(standin::add_funct("a.update", "t"), "");
    setup("a", -1.0, 2.0, 1.0);
    for (int n = 1; n <= 3000; ++n) {
        run();
        if (n % 250) continue;
        const double p = -n / 1000.0;
        waves w = read("a");
        EXPECT_FALSE(w.clock) << n;
        EXPECT_EQ(w.square, -1.0) << n;
        EXPECT_NEAR(w.sawtooth, 1.0 + 2.0 * (2.0 * p - 1.0), 1e-9) << n;
        EXPECT_NEAR(w.triangle, 1.0 + 2.0 * (1.0 - 4.0 * p), 1e-9) << n;
        EXPECT_NEAR(w.sine, 1.0 + 2.0 * std::sin(two_pi * p), 1e-5) << n;
        EXPECT_NEAR(w.cosine, 1.0 + 2.0 * std::cos(two_pi * p), 1e-5) << n;
    }
    EXPECT_LT(standin::get_float("a.sawtooth"), -10.0);
}

// A frequency that gives no finite step (NaN, minus infinity) leaves the
// phase where it was: the waves hold, and go on from there once the frequency
// is a number again.
TEST_F(waveform, a_step_that_is_not_finite_is_not_taken) {
    for (double bad : {nan_v, -inf_v}) {
        SCOPED_TRACE(bad);
        fresh();
        SetUp();
        load("a");
        ASSERT_EQ(standin::add_funct("a.update", "t"), "");
        setup("a", 1.0, 1.0, 0.0);
        run(100);
        expected_channel e{"a", 10, 1.0, 1.0, 0.0, 100};
        check_waves(e, "");
        standin::set_float("a.frequency", bad);
        run(50);
        check_waves(e, " of the bad frequency");
        EXPECT_TRUE(std::isnan(standin::get_float("a.frequency")) || standin::get_float("a.frequency") == bad);
        standin::set_float("a.frequency", 1.0);
        run(250);
        e.calls += 250;
        check_waves(e, " once good again");
    }
}

// A finite step that would take the phase beyond the doubles is not taken
// either: on a 1 s thread the phase falls to -DBL_MAX/4, and a frequency of
// -DBL_MAX then leaves it there (the sawtooth stays finite).
TEST_F(waveform, a_step_that_would_overflow_the_phase_is_not_taken) {
    ASSERT_EQ(standin::new_thread("slow", 1000000000), "");
    load("a");
    ASSERT_EQ(standin::add_funct("a.update", "slow"), "");
    setup("a", -DBL_MAX / 4, 1.0, 0.0);
    ASSERT_EQ(standin::run("slow", 1), "");
    const double saw = standin::get_float("a.sawtooth");
    EXPECT_EQ(saw, -DBL_MAX / 2 - 1.0);
    standin::set_float("a.frequency", -DBL_MAX);
    ASSERT_EQ(standin::run("slow", 3), "");
    EXPECT_EQ(standin::get_float("a.sawtooth"), saw);
}

// The module reads its inputs as stored: an offset of -0.0 added to a zero
// amplitude's -0.0 keeps the sign.
TEST_F(waveform, inputs_are_read_as_stored) {
    load("a");
    ASSERT_EQ(standin::add_funct("a.update", "t"), "");
    setup("a", 1.0, 0.0, -0.0);
    run();
    EXPECT_EQ(standin::read_text("a.square"), "-0");
    EXPECT_EQ(standin::read_text("a.sawtooth"), "-0");
}

// ---- shuttle_move_trial -----------------------------------------------------------------

class shuttle : public platform_test {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        instance("shuttle_move_trial", "s");
    }
    double cmd() { return standin::get_float("s.position-cmd"); }
    // A joint that reaches every command before the next call.
    void follow(long calls = 1) {
        for (long i = 0; i < calls; ++i) {
            standin::set_float("s.position-fb", cmd());
            run();
        }
    }
};

// Jogging commands a position two periods' travel at maxvel ahead of the
// feedback; jog-minus wins over jog-plus; maxaccel changes nothing.
TEST_F(shuttle, jogging_leads_the_feedback) {
    struct c {
        bool minus, plus;
        double maxvel, fb, maxaccel, want;
    };
    for (const c &k : std::vector<c>{
             {true, false, 10.0, 1.0, 0.0, 0.98},
             {false, true, 10.0, 1.0, 0.0, 1.02},
             {true, true, 10.0, 1.0, 0.0, 0.98},
             {false, false, 10.0, 1.0, 0.0, 1.0},
             {false, true, 250.0, -3.0, 1e9, -2.5},
             {true, false, -5.0, 0.0, -1.0, 0.01},
         }) {
        standin::set_bit("s.jog-minus", k.minus);
        standin::set_bit("s.jog-plus", k.plus);
        standin::set_float("s.maxvel", k.maxvel);
        standin::set_float("s.maxaccel", k.maxaccel);
        standin::set_float("s.position-fb", k.fb);
        run();
        EXPECT_NEAR(cmd(), k.want, 1e-12) << k.minus << k.plus << " " << k.maxvel;
        EXPECT_FALSE(standin::get_bit("s.running"));
    }
}

// dir 1, amplitude 10, from 5 on a 250 ms thread with pause 1: the low end is
// the start itself, so the first pause begins on the first call; four calls
// later (1 s) the command goes to 15, and back after the next pause there.
TEST_F(shuttle, a_run_shuttles_between_the_ends_pausing_at_each) {
    ASSERT_EQ(standin::new_thread("q", 250000000), "");
    ASSERT_EQ(hal_del_funct_from_thread("s.funct", "t"), 0);
    ASSERT_EQ(standin::add_funct("s.funct", "q"), "");
    standin::set_float("s.run-target", 7.0);
    standin::set_s32("s.dir", 1);
    standin::set_float("s.amplitude", 10.0);
    standin::set_s32("s.pause", 1);
    standin::set_float("s.position-fb", 5.0);
    standin::set_bit("s.run", true);
    struct c {
        double fb, cmd, elapsed;
    };
    int n = 0;
    for (const c &k : std::vector<c>{
             {5.0, 5.0, 0.0}, // begins and arrives: the pause starts
             {5.0, 5.0, 0.25},
             {5.0, 5.0, 0.5},
             {5.0, 5.0, 0.75},
             {5.0, 15.0, 1.0}, // paused 1 s: on to the high end
             {9.0, 15.0, 1.0}, // travelling: the timer rests
             {15.0, 15.0, 1.0}, // arrives: a new pause starts (shown from the next call)
             {15.0, 15.0, 0.25},
             {15.0, 15.0, 0.5},
             {15.0, 15.0, 0.75},
             {15.0, 5.0, 1.0},
         }) {
        SCOPED_TRACE("call " + std::to_string(++n));
        standin::set_float("s.position-fb", k.fb);
        ASSERT_EQ(standin::run("q", 1), "");
        EXPECT_EQ(cmd(), k.cmd);
        EXPECT_EQ(standin::get_float("s.elapsed"), k.elapsed);
        EXPECT_TRUE(standin::get_bit("s.running"));
        EXPECT_EQ(standin::get_float("s.run-start"), 5.0);
        EXPECT_EQ(standin::get_float("s.run-low"), 5.0);
        EXPECT_EQ(standin::get_float("s.run-high"), 15.0);
    }
    EXPECT_EQ(standin::get_float("s.run-target"), 7.0) << "never written";
}

// With pause 0 the command moves on the call after arrival: one call starts
// the timer, the next sees it elapsed.
TEST_F(shuttle, with_no_pause_the_command_moves_on_the_call_after_arrival) {
    standin::set_float("s.amplitude", 2.0);
    standin::set_float("s.position-fb", 0.5);
    standin::set_bit("s.run", true);
    run();
    EXPECT_EQ(standin::get_float("s.run-low"), -1.5);
    EXPECT_EQ(standin::get_float("s.run-high"), 2.5);
    EXPECT_EQ(cmd(), -1.5);
    const double ends[] = {-1.5, 2.5, 2.5, -1.5, -1.5, 2.5, 2.5};
    for (double e : ends) {
        follow();
        EXPECT_EQ(cmd(), e);
    }
}

// The ends for each dir.
TEST_F(shuttle, dir_chooses_the_ends) {
    struct c {
        int32_t dir;
        double low, high;
    };
    for (const c &k : std::vector<c>{{0, -1.0, 7.0}, {1, 3.0, 7.0}, {2, -1.0, 3.0}, {3, -1.0, 7.0}, {-2, -1.0, 7.0}}) {
        standin::reset();
        SetUp();
        standin::set_s32("s.dir", k.dir);
        standin::set_float("s.amplitude", 4.0);
        standin::set_float("s.position-fb", 3.0);
        standin::set_bit("s.run", true);
        run();
        EXPECT_EQ(standin::get_float("s.run-low"), k.low) << k.dir;
        EXPECT_EQ(standin::get_float("s.run-high"), k.high) << k.dir;
        EXPECT_EQ(cmd(), k.low) << k.dir;
    }
}

// Arrival means strictly within epsilon of the command; a NaN feedback never
// arrives.
TEST_F(shuttle, arrival_is_strictly_within_epsilon) {
    standin::set_float("s.amplitude", 1.0);
    standin::set_float("s.epsilon", 0.5);
    standin::set_bit("s.run", true);
    run(); // start 0, command -1
    struct c {
        double fb;
        bool arrives;
    };
    for (const c &k : std::vector<c>{{-0.5, false}, {nan_v, false}, {-1.5, false}, {-0.5000001, true}}) {
        standin::set_float("s.position-fb", k.fb);
        run(); // would start the pause
        run(); // would see pause 0 elapsed
        EXPECT_EQ(cmd(), k.arrives ? 1.0 : -1.0) << k.fb;
    }
}

// Dropping run returns the joint to the start; jogging waits until it is back
// within epsilon, and a new run samples a new start.
TEST_F(shuttle, dropping_run_returns_to_the_start_before_jogging_again) {
    standin::set_float("s.amplitude", 2.0);
    standin::set_float("s.maxvel", 10.0);
    standin::set_float("s.position-fb", 1.0);
    standin::set_bit("s.run", true);
    run();     // from 1 to the low end -1
    follow(2); // there, paused, then on to 3
    EXPECT_EQ(cmd(), 3.0);
    standin::set_float("s.position-fb", 2.0);
    standin::set_bit("s.run", false);
    standin::set_bit("s.jog-plus", true);
    run();
    EXPECT_EQ(cmd(), 1.0);
    EXPECT_TRUE(standin::get_bit("s.running"));
    standin::set_float("s.position-fb", 1.0009);
    run(); // back: running drops, the command stays at the start
    EXPECT_FALSE(standin::get_bit("s.running"));
    EXPECT_EQ(cmd(), 1.0);
    run(); // now jogging
    EXPECT_NEAR(cmd(), 1.0209, 1e-12);
    standin::set_bit("s.jog-plus", false);
    standin::set_float("s.position-fb", 6.0);
    standin::set_bit("s.run", true);
    run();
    EXPECT_EQ(standin::get_float("s.run-start"), 6.0);
    EXPECT_EQ(cmd(), 4.0);
}

} // namespace
