// Operator-input helpers: pendant_assist and stick_response_curve.
#include <cmath>
#include <functional>
#include <limits>

#include "fixture.hpp"

using namespace testing_support;

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

// ---- pendant_assist ---------------------------------------------------------------

class pendant : public platform_test {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        instance("pendant_assist", "p");
    }
    std::string ch(const char *stem, int k) const { return std::string("p.") + stem + std::to_string(k); }
};

TEST_F(pendant, with_the_defaults_each_count_passes_straight_through) {
    const int32_t values[] = {0, 1, -1, 123456, -98765, INT32_MAX, INT32_MIN, 7};
    for (int32_t v : values) {
        for (int k = 0; k < 4; ++k) standin::set_s32(ch("in", k), k % 2 ? v : -(v / 2));
        run();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(standin::get_s32(ch("out", k)), k % 2 ? v : -(v / 2)) << v;
    }
}

// Smoothing by |coef| when below 1, then rounding to the nearest integer with
// halves going down: 5, 7.5, 8.75, 9.375, 9.6875 show as 5, 7, 9, 9, 10.
TEST_F(pendant, smoothing_by_the_coefficient_magnitude) {
    struct c {
        double coef;
        std::vector<int32_t> outs;
    };
    for (const c &k : std::vector<c>{
             {0.5, {5, 7, 9, 9, 10, 10}},
             {-0.5, {5, 7, 9, 9, 10, 10}},
             {0.25, {2, 4, 6, 7, 8, 8}}, // 2.5, 4.375, 5.78125, 6.8359375, 7.626953125, 8.22021484375
             {1.0, {10, 10, 10, 10, 10, 10}},
             {2.0, {10, 10, 10, 10, 10, 10}},
             {-3.0, {10, 10, 10, 10, 10, 10}},
             {nan_v, {10, 10, 10, 10, 10, 10}},
             {0.0, {0, 0, 0, 0, 0, 0}},
         }) {
        SCOPED_TRACE(k.coef);
        standin::reset();
        SetUp();
        standin::set_float("p.coef2", k.coef);
        standin::set_s32("p.in2", 10);
        standin::set_s32("p.in0", 10); // channel 0 keeps the default coefficient
        for (size_t i = 0; i < k.outs.size(); ++i) {
            run();
            EXPECT_EQ(standin::get_s32("p.out2"), k.outs[i]) << "call " << i + 1;
            EXPECT_EQ(standin::get_s32("p.out0"), 10);
        }
    }
}

// out = (nearest integer of the smoothed count, halves down) x scale,
// truncated toward zero and saturated.
TEST_F(pendant, rounding_and_scaling) {
    struct c {
        int32_t in;
        double coef, scale;
        int32_t out;
    };
    for (const c &k : std::vector<c>{
             {5, 0.5, 1.0, 2},     // 2.5 rounds down
             {-5, 0.5, 1.0, -3},   // -2.5 rounds down too
             {7, 0.5, 1.0, 3},     // 3.5
             {3, 0.5, 1.0, 1},     // 1.5
             {7, 1.0, 0.5, 3},     // 3.5 truncated
             {7, 1.0, -0.5, -3},   // -3.5 truncated toward zero
             {-7, 1.0, 2.5, -17},  // -17.5
             {100, 1.0, 1e10, INT32_MAX},
             {-100, 1.0, 1e10, INT32_MIN},
             {100, 1.0, nan_v, 0},
             {0, 1.0, inf_v, 0},   // 0 x inf is NaN
             {1, 1.0, -inf_v, INT32_MIN},
         }) {
        standin::reset();
        SetUp();
        standin::set_float("p.coef1", k.coef);
        standin::set_float("p.scale1", k.scale);
        standin::set_s32("p.in1", k.in);
        run();
        EXPECT_EQ(standin::get_s32("p.out1"), k.out) << k.in << " coef " << k.coef << " scale " << k.scale;
    }
}

// The button: a press chooses the request from the machine's state (a later
// state wins, idle is tested last) and holds it until the release; holding
// the button re-reads nothing.
TEST_F(pendant, the_button_asks_for_pause_resume_or_run) {
    struct c {
        bool paused, idle, running;
        bool pause, resume, run;
    };
    for (const c &k : std::vector<c>{
             {false, false, true, true, false, false},
             {true, false, false, false, true, false},
             {false, true, false, false, false, true},
             {true, true, false, false, false, true},
             {true, false, true, true, false, false},
             {false, true, true, false, false, true},
         }) {
        SCOPED_TRACE(std::to_string(k.paused) + std::to_string(k.idle) + std::to_string(k.running));
        standin::set_bit("p.is-paused", k.paused);
        standin::set_bit("p.is-idle", k.idle);
        standin::set_bit("p.is-running", k.running);
        standin::set_bit("p.start-or-pause", true);
        for (int i = 0; i < 3; ++i) {
            run();
            EXPECT_EQ(standin::get_bit("p.pause"), k.pause);
            EXPECT_EQ(standin::get_bit("p.resume"), k.resume);
            EXPECT_EQ(standin::get_bit("p.run"), k.run);
            // While the button is held a change of state changes nothing.
            standin::set_bit("p.is-paused", !k.paused);
            standin::set_bit("p.is-idle", !k.idle);
            standin::set_bit("p.is-running", !k.running);
        }
        standin::set_bit("p.start-or-pause", false);
        run();
        EXPECT_FALSE(standin::get_bit("p.pause"));
        EXPECT_FALSE(standin::get_bit("p.resume"));
        EXPECT_FALSE(standin::get_bit("p.run"));
    }
}

TEST_F(pendant, a_press_in_no_known_state_keeps_the_requests) {
    standin::set_bit("p.is-running", true);
    standin::set_bit("p.start-or-pause", true);
    run();
    standin::set_bit("p.is-running", false);
    standin::set_bit("p.start-or-pause", false);
    run();
    // Outputs written by hand stay as they are on a press that finds no state.
    standin::set_bit("p.resume", true);
    standin::set_bit("p.start-or-pause", true);
    run();
    EXPECT_FALSE(standin::get_bit("p.pause"));
    EXPECT_TRUE(standin::get_bit("p.resume"));
    EXPECT_FALSE(standin::get_bit("p.run"));
}

// ---- stick_response_curve -------------------------------------------------------------

class stick : public platform_test {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        instance("stick_response_curve", "s");
    }
    double at(double x) {
        standin::set_float("s.in", x);
        run();
        return standin::get_float("s.out");
    }
    void shape(double power, double deadband, double scale, double offset, bool inverse) {
        standin::set_float("s.power", power);
        standin::set_float("s.deadband", deadband);
        standin::set_float("s.scale", scale);
        standin::set_float("s.offset", offset);
        standin::set_bit("s.inverse", inverse);
    }
    // Checks the curve at many points against `want` on (-1, 1) outside the
    // dead band; outside and at full deflection the ends hold.
    void check_curve(double deadband, double full, const std::function<double(double)> &want) {
        for (int i = -1200; i <= 1200; ++i) {
            const double x = i / 1000.0;
            const double got = at(x);
            double expect;
            if (x >= 1.0) expect = full;
            else if (x <= -1.0) expect = -full;
            else if (std::fabs(x) <= deadband) expect = 0.0;
            else expect = x > 0 ? want(x) : -want(-x);
            EXPECT_NEAR(got, expect, 1e-12) << "x " << x;
            if (::testing::Test::HasFailure()) return;
        }
    }
};

TEST_F(stick, the_defaults_give_x_times_its_magnitude) {
    check_curve(0.0, 1.0, [](double u) { return u * u; });
    EXPECT_EQ(at(0.0), 0.0);
    EXPECT_EQ(at(1.0), 1.0);
    EXPECT_EQ(at(-1.0), -1.0);
    EXPECT_EQ(at(1e300), 1.0);
    EXPECT_EQ(at(-inf_v), -1.0);
    EXPECT_EQ(at(nan_v), 0.0);
}

// With a dead band of 0.1 and power 2 the curve u(u - 0.1)/0.9 runs from 0 at
// the edge to 1 at full deflection; the inverse curve mirrors it through the
// midpoint (0.55, 0.5): 1 - (1.1 - u)(1 - u)/0.9.
TEST_F(stick, the_curve_and_its_inverse) {
    shape(2.0, 0.1, 1.0, 0.0, false);
    check_curve(0.1, 1.0, [](double u) { return u * (u - 0.1) / 0.9; });
    EXPECT_NEAR(at(0.5), 0.2222, 1e-4);
    standin::set_bit("s.inverse", true);
    check_curve(0.1, 1.0, [](double u) { return 1.0 - (1.1 - u) * (1.0 - u) / 0.9; });
    EXPECT_NEAR(at(0.5), 0.6667, 1e-4);
    EXPECT_NEAR(at(-0.5), -0.6667, 1e-4);
}

// Power 3, dead band 0.2, scale 2, offset 0.5: 2 (u^3 - 0.04 u) / 0.96 + 0.5,
// from 0.5 at the edge to 2.5; the inverse mirrors it through (0.6, 1.5).
TEST_F(stick, scale_offset_and_another_power) {
    auto f = [](double u) { return 2.0 * (u * u * u - 0.04 * u) / 0.96 + 0.5; };
    shape(3.0, 0.2, 2.0, 0.5, false);
    check_curve(0.2, 2.5, f);
    standin::set_bit("s.inverse", true);
    check_curve(0.2, 2.5, [&](double u) { return 3.0 - f(1.2 - u); });
}

// Power 1 is the straight line between the same ends, inverse or not.
TEST_F(stick, power_one_is_the_straight_line) {
    for (bool inverse : {false, true}) {
        shape(1.0, 0.2, 2.0, 0.5, inverse);
        check_curve(0.2, 2.5, [](double u) { return 0.5 + (u - 0.2) * 2.0 / 0.8; });
    }
}

TEST_F(stick, an_offset_shows_just_outside_the_dead_band) {
    shape(2.0, 0.3, 1.0, 0.2, false);
    EXPECT_EQ(at(0.3), 0.0);
    EXPECT_EQ(at(-0.3), 0.0);
    EXPECT_NEAR(at(0.3 + 1e-9), 0.2, 1e-8);
    EXPECT_NEAR(at(-0.3 - 1e-9), -0.2, 1e-8);
    EXPECT_NEAR(at(1.0), 1.2, 1e-15);
    EXPECT_NEAR(at(-1.0), -1.2, 1e-15);
}

// Settings out of range are corrected in their pins; a NaN dead band stays
// and leaves only the ends.
TEST_F(stick, settings_are_corrected_in_their_pins) {
    struct c {
        double power, deadband;
        std::string power_after, deadband_after;
        double x, out;
    };
    for (const c &k : std::vector<c>{
             {0.5, 0.0, "1", "0", 0.5, 0.5},        // the straight line
             {-inf_v, 0.0, "1", "0", -0.25, -0.25},
             {1.0, 1.5, "1", "0.98999999999999999", 0.995, 0.5},
             {2.0, 0.99, "2", "0.98999999999999999", 0.99, 0.0},
             {2.0, -0.2, "2", "0", 0.5, 0.25},
             {2.0, -0.0, "2", "0", 0.5, 0.25},     // -0 becomes +0
             {2.0, nan_v, "2", "nan", 0.5, 0.0},
             {2.0, nan_v, "2", "nan", 1.0, 1.0},
             {2.0, nan_v, "2", "nan", -1.0, -1.0},
             {nan_v, 0.0, "nan", "0", 1.0, 1.0},
         }) {
        SCOPED_TRACE(std::to_string(k.power) + " " + std::to_string(k.deadband) + " x " + std::to_string(k.x));
        shape(k.power, k.deadband, 1.0, 0.0, false);
        EXPECT_NEAR(at(k.x), k.out, 1e-9);
        EXPECT_EQ(standin::read_text("s.power"), k.power_after);
        EXPECT_EQ(standin::read_text("s.deadband"), k.deadband_after);
    }
}

} // namespace
