// Torch height control: arc_voltage_standoff and arc_standoff_stepped, each a
// single instance made at load time.
#include "fixture.hpp"

using namespace testing_support;

namespace {

class torch_height : public platform_test {
  protected:
    std::string m;
    void load(const std::string &module) {
        m = module;
        int r = -99;
        ASSERT_EQ(standin::load(module, {}, &r), "");
        ASSERT_EQ(r, 0);
        ASSERT_EQ(standin::add_funct(module, "t"), "");
    }
    void param(const std::string &p, const std::string &v) {
        std::string err;
        ASSERT_TRUE(standin::write_param_text(m + "." + p, v, &err)) << err;
    }
    void pin(const std::string &p, const std::string &v) { set(m + "." + p, v); }
    double f(const std::string &p) { return standin::get_float(m + "." + p); }
    bool b(const std::string &p) { return standin::get_bit(m + "." + p); }
    // Cutting at speed with a good arc.
    void cutting() {
        param("velocity-tol", "5");
        pin("requested-vel", "100");
        pin("current-vel", "100");
        pin("torch-on", "1");
        pin("arc-ok", "1");
        pin("enable", "1");
    }
};

TEST_F(torch_height, objects_are_named_after_the_component) {
    for (auto mod : {"arc_voltage_standoff", "arc_standoff_stepped"}) {
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        ASSERT_EQ(standin::new_thread("t", 1000000), "");
        load(mod);
        EXPECT_EQ(standin::functs(), std::vector<std::string>{mod});
        EXPECT_TRUE(standin::component_ready(mod));
        EXPECT_TRUE(standin::module(mod)->tags.empty());
        EXPECT_TRUE(standin::pin_exists(m + ".z-pos-out"));
        for (auto &p : standin::params(m + ".")) EXPECT_EQ(standin::read_param_text(p), "0") << p;
    }
    EXPECT_EQ(standin::params("arc_standoff_stepped."),
              (std::vector<std::string>{"arc_standoff_stepped.velocity-tol", "arc_standoff_stepped.correction-vel"}));
}

TEST_F(torch_height, a_failing_pin_unregisters_the_module) {
    standin::fail_call("hal_pin_newf", 3);
    int r = 0;
    standin::load("arc_voltage_standoff", {}, &r);
    EXPECT_NE(r, 0);
    EXPECT_FALSE(standin::component_exists("arc_voltage_standoff"));
    standin::clear_failures();
    standin::fail_call("halg_malloc");
    standin::load("arc_standoff_stepped", {}, &r);
    EXPECT_LT(r, 0);
    EXPECT_FALSE(standin::component_exists("arc_standoff_stepped"));
}

// requested-vel 100, velocity-tol 5 percent: at speed from 95 up; a current
// velocity of 0 never is, whatever the tolerance.
TEST_F(torch_height, velocity_check) {
    for (auto mod : {"arc_voltage_standoff", "arc_standoff_stepped"}) {
        SCOPED_TRACE(mod);
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        ASSERT_EQ(standin::new_thread("t", 1000000), "");
        load(mod);
        pin("enable", "1");
        pin("requested-vel", "100");
        param("velocity-tol", "5");
        struct c { std::string current, tol; bool at_speed; };
        for (const c &k : std::vector<c>{{"95", "5", true}, {"94.999", "5", false}, {"200", "5", true},
                                         {"0", "5", false}, {"0", "100", false}, {"0.001", "100", true},
                                         {"nan", "5", false}, {"-1", "200", false}}) {
            param("velocity-tol", k.tol);
            pin("current-vel", k.current);
            run();
            EXPECT_EQ(b("vel-status"), k.at_speed) << k.current << " tol " << k.tol;
        }
        // enable false: vel-status not written, Z passes through
        pin("current-vel", "95");
        param("velocity-tol", "5");
        run();
        ASSERT_TRUE(b("vel-status"));
        pin("enable", "0");
        pin("current-vel", "0");
        pin("z-pos-in", "3.5");
        run();
        EXPECT_TRUE(b("vel-status"));
        EXPECT_EQ(f("z-pos-out"), 3.5);
        EXPECT_EQ(f("z-fb-out"), 3.5);
    }
}

// volts-requested 120, voltage-tol 2, correction-vel 0.01: 125 V lowers the
// offset by 0.01 per call, 115 V raises it, 121 V leaves it.
TEST_F(torch_height, voltage_offset_sequence) {
    load("arc_voltage_standoff");
    cutting();
    param("vel-scale", "10");
    param("scale-offset", "2");
    param("voltage-tol", "2");
    param("correction-vel", "0.01");
    pin("volts-requested", "120");
    pin("z-pos-in", "1");
    struct c { std::string encoder_vel; double volts, offset; };
    double offset = 0.0;
    for (const c &k : std::vector<c>{{"14.5", 125, -0.01}, {"14.5", 125, -0.02}, {"13.5", 115, -0.01},
                                     {"14.1", 121, -0.01}, {"1", 0, 0.0}, {"1", 0, 0.01}}) {
        pin("encoder-vel", k.encoder_vel);
        run();
        EXPECT_NEAR(f("volts"), k.volts, 1e-9) << k.encoder_vel;
        // offset-value shows the offset from before this call's change
        EXPECT_NEAR(f("offset-value"), offset, 1e-12) << k.encoder_vel;
        EXPECT_NEAR(f("z-pos-out"), 1 + k.offset, 1e-12) << k.encoder_vel;
        EXPECT_EQ(f("z-fb-out"), 1.0);
        offset = k.offset;
    }
    // enable false: the offset is kept but not applied
    pin("enable", "0");
    run();
    EXPECT_EQ(f("z-pos-out"), 1.0);
    pin("enable", "1");
    pin("encoder-vel", "14.1");
    run();
    EXPECT_NEAR(f("z-pos-out"), 1.01, 1e-12);
}

// With the torch off and Z rising by 0.1 per call (dz rounded to single
// precision), an offset of 0.3 or -0.3 goes to about 0.2, about 0.1, then
// exactly 0.0, never crossing it. Z moving down leaves it.
TEST_F(torch_height, torch_off_takes_the_offset_out_as_z_rises) {
    for (auto mod : {"arc_voltage_standoff", "arc_standoff_stepped"}) {
        for (int sign : {1, -1}) {
            SCOPED_TRACE(std::string(mod) + (sign > 0 ? " +" : " -"));
            standin::reset();
            standin::set_module_dir(MODULE_DIR);
            ASSERT_EQ(standin::new_thread("t", 1000000), "");
            load(mod);
            const bool stepped = m == "arc_standoff_stepped";
            cutting();
            param("correction-vel", "0.1");
            if (stepped) pin(sign > 0 ? "torch-up" : "torch-down", "1");
            else {
                // volts 0 below the request raises; a request of -10 lowers
                param("voltage-tol", "1");
                pin("volts-requested", sign > 0 ? "10" : "-10");
            }
            pin("z-pos-in", "0");
            run(3);
            ASSERT_NEAR(f("z-pos-out"), 0.3 * sign, 1e-12);
            pin("torch-on", "0");
            run(); // the first call with the torch off takes z-pos-in (0) whole
            ASSERT_NEAR(f("z-pos-out"), 0.3 * sign, 1e-12);
            if (stepped) {
                EXPECT_FALSE(b("removing-offset"));
            }
            // Z moving down: nothing removed
            pin("z-pos-in", "-0.5");
            run();
            EXPECT_NEAR(f("z-pos-out") + 0.5, 0.3 * sign, 1e-12);
            if (stepped) {
                EXPECT_FALSE(b("removing-offset"));
            }
            const double zs[] = {-0.4, -0.3, -0.2, -0.1};
            const double left[] = {0.2, 0.1, 0.0, 0.0};
            for (int i = 0; i < 4; ++i) {
                pin("z-pos-in", std::to_string(zs[i]));
                run();
                const double off = f("z-pos-out") - zs[i];
                EXPECT_NEAR(off, left[i] * sign, 1e-6) << i;
                EXPECT_GE(off * sign, 0.0) << i;
                if (stepped) {
                    EXPECT_EQ(b("removing-offset"), i < 3) << i;
                }
            }
            EXPECT_EQ(f("z-pos-out"), -0.1);
            if (stepped) {
                EXPECT_EQ(f("cur-offset"), 0.0);
            }
            else EXPECT_EQ(f("offset-value"), 0.0);
        }
    }
}

// The stepped module: torch-down lowers, torch-up raises, both cancel; only
// while cutting at speed with a good arc.
TEST_F(torch_height, stepped_follows_up_and_down) {
    load("arc_standoff_stepped");
    cutting();
    param("correction-vel", "0.25");
    pin("z-pos-in", "2");
    struct c { std::string up, down, arc; double offset; };
    for (const c &k : std::vector<c>{{"0", "1", "1", -0.25}, {"0", "1", "1", -0.5}, {"1", "1", "1", -0.5},
                                     {"1", "0", "1", -0.25}, {"1", "0", "0", -0.25}, {"0", "0", "1", -0.25}}) {
        pin("torch-up", k.up);
        pin("torch-down", k.down);
        pin("arc-ok", k.arc);
        run();
        EXPECT_EQ(f("z-pos-out"), 2 + k.offset) << k.up << k.down << k.arc;
        EXPECT_EQ(f("z-fb-out"), 2.0);
    }
}

} // namespace
