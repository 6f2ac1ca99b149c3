// Gantry coupling: gantry and tandem_axis_squaring, one thread.
#include <algorithm>

#include "fixture.hpp"

using namespace testing_support;

namespace {

class gantry_blocks : public platform_test {};

TEST_F(gantry_blocks, pincount_gives_the_joints_and_read_runs_before_write) {
    for (auto m : {"gantry", "tandem_axis_squaring"}) {
        struct c { std::string param; int joints; };
        int k = 0;
        for (auto [param, joints] : std::vector<c>{{"", 7}, {"pincount=1", 1}, {"pincount=3", 3}, {"pincount=9", 7}}) {
            std::string name = std::string(m) + std::to_string(k++);
            instance(m, name, param.empty() ? std::vector<std::string>{} : std::vector<std::string>{param});
            EXPECT_EQ(standin::pins(name + ".joint.").size(), size_t(joints) * (m == std::string("gantry") ? 4 : 5));
            EXPECT_TRUE(standin::pin_exists(name + ".joint." + (joints > 9 ? "" : "0") + std::to_string(joints - 1) + ".pos-cmd"));
            EXPECT_EQ(standin::functs(name + "."), (std::vector<std::string>{name + ".read", name + ".write"}));
        }
    }
}

// The cases of one block: pincount, then steps (read then write each period).
struct block_case {
    std::string block;
    std::string params;
    std::string what;
    std::vector<step> steps;
};

const std::vector<block_case> &cases() {
    static const std::vector<block_case> c = {
        {"gantry", "pincount=3", "feedback and home hysteresis over three joints", {
            {{{"joint.00.pos-fb", "1"}, {"joint.01.pos-fb", "2"}, {"joint.02.pos-fb", "3"}},
             {{"home", "0"}, {"limit", "0"}, {"position-fb", "1"}}},
            // previous home 0, switches (1, 1, 0): home stays 0, feedback from joint 2
            {{{"joint.00.home", "1"}, {"joint.01.home", "1"}},
             {{"home", "0"}, {"limit", "1"}, {"position-fb", "3"}}},
            // every switch made: home 1, position-fb keeps following joint 2
            {{{"joint.02.home", "1"}, {"joint.02.pos-fb", "3.5"}, {"joint.00.pos-fb", "9"}},
             {{"home", "1"}, {"limit", "1"}, {"position-fb", "3.5"}}},
            // previous home 1, switches (0, 0, 1): home stays 1
            {{{"joint.00.home", "0"}, {"joint.01.home", "0"}}, {{"home", "1"}, {"position-fb", "3.5"}}},
            {{{"joint.02.home", "0"}}, {{"home", "0"}, {"limit", "0"}, {"position-fb", "3.5"}}},
            // joint 2 not on its switch: it keeps standing for the axis
            {{{"joint.00.home", "1"}, {"joint.01.home", "1"}}, {{"home", "0"}, {"position-fb", "3.5"}}},
        }},
        {"gantry", "pincount=2", "offsets grow only in the search direction while not home", {
            {{{"search-vel", "1"}, {"position-cmd", "1"}},
             {{"joint.00.pos-cmd", "1"}, {"joint.01.pos-cmd", "1"}, {"joint.00.offset", "0"}}},
            {{{"joint.00.home", "1"}, {"position-cmd", "1.5"}},
             {{"joint.00.pos-cmd", "1"}, {"joint.01.pos-cmd", "1.5"}, {"joint.00.offset", "0.5"}}},
            // against the search direction: no offset moves
            {{{"position-cmd", "1.25"}}, {{"joint.00.pos-cmd", "0.75"}, {"joint.01.pos-cmd", "1.25"}}},
            {{{"position-cmd", "2"}}, {{"joint.00.pos-cmd", "0.75"}, {"joint.00.offset", "1.25"}}},
            // both on their switches: home, and the joints move together
            {{{"joint.01.home", "1"}, {"position-cmd", "2.5"}},
             {{"home", "1"}, {"joint.00.pos-cmd", "1.25"}, {"joint.01.pos-cmd", "2.5"}}},
            {{{"joint.00.home", "0"}, {"position-cmd", "3"}},
             {{"home", "1"}, {"joint.00.pos-cmd", "1.75"}, {"joint.01.offset", "0"}}},
            // the last switch released: home drops
            {{{"joint.01.home", "0"}}, {{"home", "0"}}},
            // search-vel 0: the product is 0, nothing grows
            {{{"search-vel", "0"}, {"joint.00.home", "1"}, {"position-cmd", "4"}},
             {{"home", "0"}, {"joint.00.pos-cmd", "2.75"}, {"joint.00.offset", "1.25"}}},
            // NaN search velocity: the product is not > 0
            {{{"search-vel", "nan"}, {"position-cmd", "5"}}, {{"joint.00.offset", "1.25"}}},
            {{{"search-vel", "-1"}, {"position-cmd", "4.5"}}, {{"joint.00.offset", "0.75"}}},
        }},
        {"gantry", "pincount=1", "one joint: a made switch is home at once", {
            {{{"joint.00.home", "1"}, {"search-vel", "1"}, {"position-cmd", "2"}, {"joint.00.pos-fb", "0.5"}},
             {{"home", "1"}, {"limit", "1"}, {"position-fb", "0.5"}, {"joint.00.pos-cmd", "2"}}},
            {{{"position-cmd", "3"}}, {{"joint.00.offset", "0"}, {"joint.00.pos-cmd", "3"}}},
        }},
        {"tandem_axis_squaring", "pincount=2", "homing false: offsets never change", {
            {{{"search-vel", "1"}, {"joint.00.home", "1"}, {"position-cmd", "1"}},
             {{"joint.00.pos-cmd", "1"}, {"joint.00.offset", "0"}, {"home", "0"}, {"limit", "1"}}},
            {{{"position-cmd", "3"}}, {{"joint.00.pos-cmd", "3"}, {"joint.01.pos-cmd", "3"}}},
            // homing: only joint 0 (on its switch, so homed) differs from home 0
            {{{"homing", "1"}, {"position-cmd", "3.5"}},
             {{"joint.00.pos-cmd", "3"}, {"joint.00.offset", "0.5"}, {"joint.01.pos-cmd", "3.5"}}},
            // against the search direction while home is 0: nothing moves
            {{{"position-cmd", "3.25"}}, {{"joint.00.offset", "0.5"}, {"joint.01.pos-cmd", "3.25"}}},
        }},
        {"tandem_axis_squaring", "pincount=1", "back-off: home while pos-fb is below the release point plus home-offset", {
            {{{"joint.00.home", "1"}, {"joint.00.pos-fb", "9"}}, {{"home", "1"}, {"limit", "1"}}},
            {{{"joint.00.home", "0"}, {"joint.00.pos-fb", "10"}, {"joint.00.home-offset", "2"}},
             {{"home", "1"}, {"limit", "0"}}},
            {{{"joint.00.pos-fb", "11.99"}, {"joint.00.home-offset", "5"}}, {{"home", "1"}}},
            {{{"joint.00.pos-fb", "12"}}, {{"home", "0"}}},
        }},
        {"tandem_axis_squaring", "pincount=3", "feedback follows the first joint whose switch equals home", {
            {{{"joint.00.pos-fb", "1"}, {"joint.01.pos-fb", "2"}, {"joint.02.pos-fb", "3"}, {"joint.01.home", "1"}},
             // home 0: the first joint with switch 0 is joint 0
             {{"home", "0"}, {"position-fb", "1"}}},
            {{{"joint.00.home", "1"}, {"joint.02.home", "1"}}, {{"home", "1"}, {"position-fb", "1"}}},
            // home stays 1 while joint 0 backs off; joint 1 is the first on its switch
            {{{"joint.00.home", "0"}, {"joint.00.home-offset", "1"}}, {{"home", "1"}, {"position-fb", "2"}}},
        }},
    };
    return c;
}

TEST_F(gantry_blocks, table_of_cases) {
    int n = 0;
    for (auto &c : cases()) {
        std::string name = "g" + std::to_string(n++);
        instance(c.block, name, {c.params});
        SCOPED_TRACE(c.block + ": " + c.what);
        run_steps(c.steps, name + ".");
    }
}

// A joint on its switch when its position is at or beyond `at` in the search
// direction; its feedback is its command of the previous period.
struct plant_joint {
    double at;
    int dir; // +1: switch made at >= at; -1: at <= at
    bool made(double pos) const { return dir > 0 ? pos >= at : pos <= at; }
};

class homing : public platform_test {
  protected:
    std::string g = "g";
    std::vector<plant_joint> joints;
    void plant() {
        for (size_t i = 0; i < joints.size(); ++i) {
            std::string j = g + ".joint.0" + std::to_string(i);
            double p = standin::get_float(j + ".pos-cmd");
            standin::set_float(j + ".pos-fb", p);
            standin::set_bit(j + ".home", joints[i].made(p));
        }
    }
};

// Two joints search upward at 1/64 per period; switches at 10.0 and 10.5.
// Joint 0 is held from period 641 on, joint 1 reaches its switch at period
// 672, home comes at 673, and from then on the two move 0.5 apart.
TEST_F(homing, gantry_squares_on_its_switches) {
    instance("gantry", g, {"pincount=2"});
    joints = {{10.0, 1}, {10.5, 1}};
    const double step = 1.0 / 64;
    set(g + ".search-vel", "1");
    for (int k = 1; k <= 800; ++k) {
        const double cmd = k * step;
        standin::set_float(g + ".position-cmd", cmd);
        run();
        const double off0 = step * std::clamp(k - 640, 0, 32);
        ASSERT_EQ(standin::get_float(g + ".joint.00.offset"), off0) << "period " << k;
        ASSERT_EQ(standin::get_float(g + ".joint.00.pos-cmd"), cmd - off0) << "period " << k;
        ASSERT_EQ(standin::get_float(g + ".joint.01.pos-cmd"), cmd) << "period " << k;
        ASSERT_EQ(standin::get_bit(g + ".home"), k >= 673) << "period " << k;
        // the axis feedback: last period's command of a joint standing for it
        if (k > 1) {
            ASSERT_EQ(standin::get_float(g + ".position-fb"), (k - 1) * step) << "period " << k;
        }
        plant();
    }
}

// Search downward onto switches at -10.0 and -10.5, then back off upward:
// joint 0 by 0.25, joint 1 by 0.5 past the points where their switches
// released. Joint 0 finishes first and is held; home drops when joint 1 is
// done, and the joints end 0.25 apart ((-10 + 0.25) - (-10.5 + 0.5)).
TEST_F(homing, tandem_backs_off_each_joint_by_its_home_offset) {
    instance("tandem_axis_squaring", g, {"pincount=2"});
    joints = {{-10.0, -1}, {-10.5, -1}};
    const double step = 1.0 / 64;
    set(g + ".search-vel", "-1");
    set(g + ".homing", "1");
    set(g + ".joint.00.home-offset", "0.25");
    set(g + ".joint.01.home-offset", "0.5");
    double cmd = 0;
    int k = 0;
    for (; k < 2000 && !standin::get_bit(g + ".home"); ++k) {
        cmd -= step;
        standin::set_float(g + ".position-cmd", cmd);
        run();
        plant();
    }
    ASSERT_TRUE(standin::get_bit(g + ".home"));
    EXPECT_EQ(k, 673);
    // both joints on their switches, 0.5 apart
    EXPECT_EQ(standin::get_float(g + ".joint.00.pos-cmd") - standin::get_float(g + ".joint.01.pos-cmd"), 0.5);
    int held_periods = 0;
    for (k = 0; k < 2000 && standin::get_bit(g + ".home"); ++k) {
        cmd += step;
        standin::set_float(g + ".position-cmd", cmd);
        double before = standin::get_float(g + ".joint.00.pos-cmd");
        run();
        held_periods += standin::get_float(g + ".joint.00.pos-cmd") == before;
        plant();
    }
    ASSERT_FALSE(standin::get_bit(g + ".home"));
    // joint 0 was held for the 0.25 that joint 1 backs off further
    EXPECT_EQ(held_periods, 16);
    for (int i = 0; i < 10; ++i) {
        cmd += step;
        standin::set_float(g + ".position-cmd", cmd);
        run();
        plant();
    }
    EXPECT_EQ(standin::get_float(g + ".joint.00.pos-cmd") - standin::get_float(g + ".joint.01.pos-cmd"), 0.25);
    EXPECT_FALSE(standin::get_bit(g + ".home"));
    // the offsets stay after homing
    set(g + ".homing", "0");
    double off0 = standin::get_float(g + ".joint.00.offset");
    cmd += 1;
    standin::set_float(g + ".position-cmd", cmd);
    run();
    EXPECT_EQ(standin::get_float(g + ".joint.00.offset"), off0);
    EXPECT_EQ(standin::get_float(g + ".joint.00.pos-cmd"), cmd - off0);
}

} // namespace
