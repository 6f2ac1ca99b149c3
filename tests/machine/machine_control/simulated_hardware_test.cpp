// Simulated hardware: quadrature_source, rotary_position_integrator,
// command_echo_axis, ball_contact_model.
#include <cmath>

#include "fixture.hpp"

using namespace testing_support;

namespace {

// A platform without modules, instances or threads.
void fresh() {
    standin::reset();
    standin::set_module_dir(MODULE_DIR);
    standin::clear_log();
}

// ---- quadrature_source ---------------------------------------------------------

class quadrature : public platform_test {
  protected:
    void load(const std::vector<std::string> &params) {
        int r = -99;
        ASSERT_EQ(standin::load("quadrature_source", params, &r), "");
        ASSERT_EQ(r, 0);
    }
    // A thread of `ns` with update-speed first, so the first make-pulses call
    // already has an increment.
    void thread(int32_t ns) {
        ASSERT_EQ(standin::new_thread("q", ns), "");
        ASSERT_EQ(standin::add_funct("quadrature-source.update-speed", "q"), "");
        ASSERT_EQ(standin::add_funct("quadrature-source.make-pulses", "q"), "");
    }
};

TEST_F(quadrature, one_channel_by_default_with_its_pins_and_functs) {
    int r = -99;
    ASSERT_EQ(standin::load("quadrature_source", {}, &r), "");
    EXPECT_EQ(r, 0);
    const std::string c = "quadrature-source.0";
    std::vector<std::string> names;
    for (auto &p : standin::pins("quadrature-source.")) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{c + ".ppr", c + ".scale", c + ".speed", c + ".phase-A", c + ".phase-B",
                                               c + ".phase-Z", c + ".rawcounts"}));
    EXPECT_EQ(standin::get_u32(c + ".ppr"), 100u);
    EXPECT_EQ(standin::get_float(c + ".scale"), 1.0);
    EXPECT_EQ(standin::functs(), (std::vector<std::string>{"quadrature-source.make-pulses",
                                                           "quadrature-source.update-speed"}));
    EXPECT_TRUE(standin::has_message("QUADRATURE_SOURCE: installed 1 quadrature sources\n", 3));
    EXPECT_TRUE(standin::component_ready("quadrature_source"));
    const standin::module_info *m = standin::module("quadrature_source");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->tags.empty());
    EXPECT_EQ(m->exports, (std::vector<std::string>{
                              "rtapi_info_author", "rtapi_info_description", "rtapi_info_license",
                              "rtapi_info_type_num_chan", "rtapi_info_address_num_chan",
                              "rtapi_info_description_num_chan", "rtapi_info_type_names",
                              "rtapi_info_address_names", "rtapi_info_description_names", "rtapi_app_main",
                              "rtapi_app_exit", "rtapi_fs_read", "rtapi_fs_write"}));
}

TEST_F(quadrature, channels_from_num_chan_or_names) {
    struct c {
        std::vector<std::string> params;
        int result;
        std::vector<std::string> channels;
        std::string message;
    };
    for (const c &k : std::vector<c>{
             {{"num_chan=3"}, 0, {"quadrature-source.0", "quadrature-source.1", "quadrature-source.2"}, ""},
             {{"names=x,y"}, 0, {"x", "y"}, ""},
             {{"num_chan=8"}, 0, {"quadrature-source.7"}, ""},
             {{"names=a,b,c,d,e,f,g,h"}, 0, {"a", "h"}, ""},
             {{"num_chan=2", "names=x"}, -22, {}, "num_chan= and names= are mutually exclusive\n"},
             {{"num_chan=9"}, -1, {}, "QUADRATURE_SOURCE: ERROR: invalid number of channels 9\n"},
             {{"num_chan=-1"}, -1, {}, "QUADRATURE_SOURCE: ERROR: invalid number of channels -1\n"},
             {{"num_chan=-22"}, -1, {}, "QUADRATURE_SOURCE: ERROR: invalid number of channels -22\n"},
         }) {
        fresh();
        int r = -99;
        standin::load("quadrature_source", k.params, &r);
        EXPECT_EQ(r, k.result) << k.params[0];
        for (auto &ch : k.channels) EXPECT_TRUE(standin::pin_exists(ch + ".rawcounts")) << ch;
        if (!k.message.empty()) {
            EXPECT_TRUE(standin::has_message(k.message, 1)) << k.message;
            EXPECT_TRUE(standin::pins().empty());
            EXPECT_FALSE(standin::component_exists("quadrature_source"));
        }
    }
}

TEST_F(quadrature, load_failures_unregister_and_report) {
    struct c {
        std::string call;
        int skip;
        std::string message;
    };
    for (const c &k : std::vector<c>{
             {"hal_xinit", 0, "QUADRATURE_SOURCE: ERROR: hal_init() failed\n"},
             {"halg_malloc", 0, "QUADRATURE_SOURCE: ERROR: hal_malloc() failed\n"},
             {"hal_pin_newf", 9, "QUADRATURE_SOURCE: ERROR: 'encoder' 1 var export failed\n"},
             {"hal_export_funct", 0, "QUADRATURE_SOURCE: ERROR: makepulses funct export failed\n"},
             {"hal_export_funct", 1, "QUADRATURE_SOURCE: ERROR: speed update funct export failed\n"},
         }) {
        fresh();
        const int level = rtapi_get_msg_level();
        standin::fail_call(k.call, k.skip);
        int r = 0;
        standin::load("quadrature_source", {"num_chan=2"}, &r);
        EXPECT_EQ(r, -1) << k.message;
        EXPECT_TRUE(standin::has_message(k.message, 1)) << k.message;
        EXPECT_FALSE(standin::component_exists("quadrature_source")) << k.message;
        EXPECT_EQ(rtapi_get_msg_level(), level) << "the message level is set back after a pin failure";
        standin::clear_failures();
    }
}

// The outputs as a function of the count: (A, B) steps 10, 11, 01, 00 up
// through the quadrature cycle, and Z is high at the start of every
// revolution of ppr cycles.
struct expected_outputs {
    bool a, b, z;
};
expected_outputs outputs_at(int64_t raw, int64_t ppr) {
    static const bool a[4] = {true, true, false, false};
    static const bool b[4] = {false, true, true, false};
    const int64_t state = ((raw % 4) + 4) % 4;
    const int64_t cycle = raw >= 0 ? raw / 4 : -((-raw + 3) / 4); // floor(raw / 4)
    return {a[state], b[state], state == 0 && ((cycle % ppr) + ppr) % ppr == 0};
}

// Runs the thread call by call and checks every output against the count.
// Returns the final count.
int64_t run_and_check(int calls, int64_t ppr, int dir) {
    const std::string c = "quadrature-source.0";
    int64_t raw = 0;
    for (int i = 1; i <= calls; ++i) {
        EXPECT_EQ(standin::run("q", 1), "");
        const int64_t now = standin::get_s32(c + ".rawcounts");
        EXPECT_TRUE(now == raw || now == raw + dir) << "call " << i << ": at most one count per call";
        raw = now;
        const expected_outputs e = outputs_at(raw, ppr);
        EXPECT_EQ(standin::get_bit(c + ".phase-A"), e.a) << "call " << i;
        EXPECT_EQ(standin::get_bit(c + ".phase-B"), e.b) << "call " << i;
        EXPECT_EQ(standin::get_bit(c + ".phase-Z"), e.z) << "call " << i;
        if (::testing::Test::HasFailure()) break;
    }
    return raw;
}

// 25 rev/s at 50 us with ppr 100: 10000 counts/s, one count every other call;
// 810 calls give a full revolution of 400 counts and one more index.
TEST_F(quadrature, a_full_revolution_up_and_down) {
    for (int dir : {1, -1}) {
        fresh();
        load({});
        thread(50000);
        standin::set_float("quadrature-source.0.speed", 25.0 * dir);
        const int64_t raw = run_and_check(810, 100, dir);
        EXPECT_GE(raw * dir, 404);
        EXPECT_LE(raw * dir, 406);
    }
}

// At the maximum rate the increment saturates at 2^31 - 1: the first count
// comes at the second call, then one on every call. Downward the increment is
// -2^31 and every call counts from the first.
TEST_F(quadrature, the_rate_is_limited_to_one_count_per_call) {
    struct c { double speed; int64_t after_100; };
    for (const c &k : std::vector<c>{{50.0, 99}, {1000.0, 99}, {-50.0, -100}, {-1e300, -100}, {0.0, 0}}) {
        fresh();
        load({});
        thread(50000);
        standin::set_float("quadrature-source.0.speed", k.speed);
        EXPECT_EQ(run_and_check(100, 100, k.speed < 0 ? -1 : 1), k.after_100) << k.speed;
    }
}

// With scale 2 the same speed gives half the counts; a scale between
// -1e-20 and 1e-20 is corrected to 1.0 at the next update-speed call.
TEST_F(quadrature, scale_and_its_correction) {
    load({});
    thread(50000);
    const std::string c = "quadrature-source.0";
    standin::set_float(c + ".speed", 50.0);
    standin::set_float(c + ".scale", 2.0);
    ASSERT_EQ(standin::run("q", 200), "");
    const int32_t half = standin::get_s32(c + ".rawcounts");
    EXPECT_GE(half, 99);
    EXPECT_LE(half, 101);
    for (double tiny : {0.0, 1e-21, -9e-21}) {
        standin::set_float(c + ".scale", tiny);
        ASSERT_EQ(standin::run("q", 1), "");
        EXPECT_EQ(standin::get_float(c + ".scale"), 1.0) << tiny;
    }
    standin::set_float(c + ".scale", 1e-20); // not strictly inside: kept
    ASSERT_EQ(standin::run("q", 1), "");
    EXPECT_EQ(standin::get_float(c + ".scale"), 1e-20);
}

// The timing follows the make-pulses period: on a 100 us thread 12.5 rev/s
// (5000 counts/s) is one count every other call.
TEST_F(quadrature, timing_follows_the_thread_period) {
    load({});
    thread(100000);
    standin::set_float("quadrature-source.0.speed", 12.5);
    const int64_t raw = run_and_check(401, 100, 1);
    EXPECT_GE(raw, 199);
    EXPECT_LE(raw, 201);
}

TEST_F(quadrature, channels_run_independently) {
    load({"names=x,y"});
    thread(50000);
    standin::set_float("x.speed", 50.0);
    standin::set_u32("y.ppr", 3);
    standin::set_float("y.speed", -2000.0); // 24000 counts/s: at the limit too
    ASSERT_EQ(standin::run("q", 10), "");
    EXPECT_EQ(standin::get_s32("x.rawcounts"), 9);
    EXPECT_EQ(standin::get_s32("y.rawcounts"), -10);
    // y: -10 counts are 2.5 cycles down; with ppr 3 the index stays off
    EXPECT_FALSE(standin::get_bit("y.phase-Z"));
}

// ---- rotary_position_integrator -------------------------------------------------

class rotary : public platform_test, public ::testing::WithParamInterface<std::string> {};

// One call on a 200 ms thread.
TEST_P(rotary, index_search_restarts_from_the_fraction) {
    ASSERT_EQ(standin::new_thread("slow", 200000000), "");
    ASSERT_EQ(standin::load(GetParam()), "");
    struct c {
        double from, vel;
        bool index;
        double to;
        bool index_after;
    };
    int n = 0;
    for (const c &k : std::vector<c>{
             {0.9, 1.0, true, 0.1, false},   // 1.1 - floor(1.1)
             {0.1, -1.0, true, -0.1, false}, // -0.1 - ceil(-0.1), ceil giving -0.0
             {0.9, 1.0, false, 1.1, false},  // no index search: runs on
             {0.2, 1.0, true, 0.4, true},    // no boundary crossed
             {-0.1, 1.0, true, 0.1, false},  // -0.1 -> 0.1 crosses 0 upward
         }) {
        std::string p = "r" + std::to_string(n++);
        ASSERT_EQ(standin::new_instance(GetParam(), p), "");
        EXPECT_EQ(standin::get_float(p + ".scale"), 1.0);
        standin::set_float(p + ".position-fb", k.from);
        standin::set_float(p + ".velocity-cmd", k.vel);
        standin::set_bit(p + ".index-enable", k.index);
        std::string e = standin::call_funct(p + ".funct", "slow");
        ASSERT_EQ(e, "");
        EXPECT_NEAR(standin::get_float(p + ".position-fb"), k.to, 1e-12) << k.from << " " << k.vel;
        EXPECT_EQ(standin::get_bit(p + ".index-enable"), k.index_after) << k.from << " " << k.vel;
    }
}

// 750 periods of 1 ms at 2 rev/s, scale 0.5: 0.75 revolutions; at 4 rev/s the
// index search catches the boundary at 1.0 and the position restarts there.
TEST_P(rotary, integrates_over_many_periods) {
    instance(GetParam(), "r");
    set("r.velocity-cmd", "2");
    set("r.scale", "0.5");
    run(750);
    EXPECT_NEAR(standin::get_float("r.position-fb"), 0.75, 1e-9);
    set("r.scale", "1");
    set("r.velocity-cmd", "4");
    set("r.index-enable", "1");
    run(100); // 0.75 + 0.4: crosses 1.0
    EXPECT_FALSE(standin::get_bit("r.index-enable"));
    EXPECT_NEAR(standin::get_float("r.position-fb"), 0.15, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(both, rotary, ::testing::ValuesIn(both_builds("rotary_position_integrator")));

// ---- command_echo_axis ----------------------------------------------------------

class command_echo : public platform_test {};

TEST_F(command_echo, position_fb_is_the_command_latched_by_read) {
    instance("command_echo_axis", "e");
    EXPECT_EQ(standin::pins("e.").size(), 19u);
    EXPECT_EQ(standin::functs("e."), (std::vector<std::string>{"e.read", "e.write"}));
    set("e.maxvel", "5");
    set("e.position-cmd", "1.5");
    ASSERT_EQ(standin::call_funct("e.read", "t"), "");
    set("e.position-cmd", "2.5");
    EXPECT_TRUE(holds("e.position-fb", "0"));
    ASSERT_EQ(standin::call_funct("e.write", "t"), "");
    EXPECT_TRUE(holds("e.position-fb", "1.5"));
    run(); // read then write in one period
    EXPECT_TRUE(holds("e.position-fb", "2.5"));
    EXPECT_TRUE(holds("e.maxvel", "5"));
    EXPECT_TRUE(holds("e.counts", "0"));
    EXPECT_TRUE(holds("e.step", "0"));
}

// ---- ball_contact_model -----------------------------------------------------------

class ball_contact : public platform_test, public ::testing::WithParamInterface<std::string> {};

TEST_P(ball_contact, contact_table) {
    instance(GetParam(), "b");
    struct c { int32_t p[3], ctr[3], r; bool touch; };
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    for (const c &k : std::vector<c>{
             {{20, 0, -1}, {0, 0, 0}, 10, true},   // outside the cylinder, below the plane
             {{20, 0, 0}, {0, 0, 0}, 10, false},   // outside, on the plane
             {{0, 0, -11}, {0, 0, 0}, 10, false},  // inside the cylinder, outside the ball
             {{6, 8, 0}, {0, 0, 0}, 10, true},     // on the surface
             {{0, 0, 10}, {0, 0, 0}, 10, true},    // top of the ball
             {{0, 0, 11}, {0, 0, 0}, 10, false},
             {{6, 8, 1}, {0, 0, 0}, 10, false},
             {{-6, -8, 0}, {0, 0, 0}, -10, true},  // r enters squared
             {{103, 4, 2}, {100, 3, 0}, 5, true},  // 25 >= 9 + 1 + 4
             {{103, 4, 4}, {100, 3, 0}, 5, false}, // 25 < 9 + 1 + 16
             // differences wrap in 32 bits: lo - 1 is hi
             {{lo, 0, 0}, {1, 0, 5}, 100, true},
             {{lo, 0, 5}, {1, 0, 5}, 100, false},
             // |lo - 0| stays lo in 32 bits, squared 2^62
             {{lo, 0, 0}, {0, 0, 0}, lo, true},
             {{lo, 0, 0}, {0, 0, 0}, hi, false},
             {{lo, lo, lo}, {0, 0, 0}, lo, true},  // outside the cylinder (2^63 > 2^62), below
             {{hi, lo, 0}, {lo, hi, lo}, 0, false},
         }) {
        const char *axis[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            standin::set_s32(std::string("b.p") + axis[i], k.p[i]);
            standin::set_s32(std::string("b.c") + axis[i], k.ctr[i]);
        }
        standin::set_s32("b.r", k.r);
        run();
        EXPECT_EQ(standin::get_bit("b.probe-out"), k.touch)
            << k.p[0] << "," << k.p[1] << "," << k.p[2] << " r " << k.r;
    }
}

INSTANTIATE_TEST_SUITE_P(both, ball_contact, ::testing::ValuesIn(both_builds("ball_contact_model")));

} // namespace
