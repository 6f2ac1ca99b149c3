// Spindle and station helpers: speed_range_selector, orient,
// station_positionerv2.
#include "fixture.hpp"

using namespace testing_support;

namespace {

class spindle : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    std::string block() const { return GetParam().ends_with("v2") ? GetParam().substr(0, GetParam().size() - 2) : GetParam(); }
};

// ---- speed_range_selector ---------------------------------------------------------

const std::vector<step> speed_range_steps = {
    {{}, {{"min1", "0"}, {"max1", "100000"}, {"min2", "0"}, {"max2", "100000"}, {"scale2", "1"}, {"reverse", "0"}}},
    {{{"speed-in", "-500"}, {"dir-in", "1"}}, {{"speed-out", "-500"}, {"dir-out", "1"}}},
    {{{"sel", "1"}, {"scale2", "2"}, {"reverse", "1"}}, {{"speed-out", "-250"}, {"dir-out", "0"}}},
    {{{"dir-in", "0"}}, {{"dir-out", "1"}}},
    // scale2 below 1.0 is corrected in its pin before it divides
    {{{"scale2", "0.5"}}, {{"scale2", "1"}, {"speed-out", "-500"}}},
    {{{"max2", "300"}, {"speed-in", "1000"}}, {{"speed-out", "300"}}},
    {{{"min2", "400"}, {"speed-in", "-10"}}, {{"speed-out", "-400"}}},
    // a NaN scale2 is not rewritten
    {{{"scale2", "nan"}, {"speed-in", "350"}, {"min2", "0"}}, {{"scale2", "nan"}, {"speed-out", "nan"}}},
    {{{"sel", "0"}, {"speed-in", "0"}, {"min1", "100"}}, {{"speed-out", "100"}, {"dir-out", "0"}}},
    {{{"speed-in", "200000"}}, {{"speed-out", "100000"}}},
    // min above max: below min gives min, everything else max
    {{{"min1", "500"}, {"max1", "100"}, {"speed-in", "50"}}, {{"speed-out", "500"}}},
    {{{"speed-in", "-300"}}, {{"speed-out", "-500"}}},
    {{{"speed-in", "-600"}}, {{"speed-out", "-100"}}},
    {{{"speed-in", "nan"}}, {{"speed-out", "nan"}}},
    {{{"speed-in", "-inf"}, {"max1", "1e300"}}, {{"speed-out", "-1e300"}}},
};

TEST_P(spindle, speed_range_selector_table) {
    instance(GetParam(), "s");
    run_steps(speed_range_steps, "s.");
}

INSTANTIATE_TEST_SUITE_P(both, spindle, ::testing::ValuesIn(both_builds("speed_range_selector")));

// ---- orient -----------------------------------------------------------------------

class orient : public platform_test, public ::testing::WithParamInterface<std::string> {};

// angle 90 at position 2.3: the nearest revolution 2.25, the next up 3.25,
// the next down 2.25; other modes keep the command.
TEST_P(orient, command_by_mode_on_the_rising_edge) {
    struct c { int mode; double command; };
    int n = 0;
    for (const c &k : std::vector<c>{{0, 2.25}, {1, 3.25}, {2, 2.25}, {3, 0.0}, {-1, 0.0}}) {
        std::string o = "o" + std::to_string(n++);
        instance(GetParam(), o);
        standin::set_float(o + ".angle", 90.0);
        standin::set_float(o + ".position", 2.3);
        standin::set_s32(o + ".mode", k.mode);
        run();
        EXPECT_EQ(standin::get_float(o + ".command"), 0.0) << "enable false writes nothing";
        EXPECT_EQ(standin::get_float(o + ".poserr"), 0.0);
        standin::set_bit(o + ".enable", true);
        run();
        EXPECT_EQ(standin::get_float(o + ".command"), k.command) << "mode " << k.mode;
        EXPECT_NEAR(standin::get_float(o + ".poserr"), (2.3 - k.command) * 360.0, 1e-9) << "mode " << k.mode;
        // held enable: the command stays while the position moves
        standin::set_float(o + ".position", 2.6);
        standin::set_float(o + ".angle", 0.0);
        run();
        EXPECT_EQ(standin::get_float(o + ".command"), k.command);
        EXPECT_NEAR(standin::get_float(o + ".poserr"), (2.6 - k.command) * 360.0, 1e-9);
        // enable off: outputs untouched
        standin::set_bit(o + ".enable", false);
        standin::set_float(o + ".position", 5.0);
        run();
        EXPECT_NEAR(standin::get_float(o + ".poserr"), (2.6 - k.command) * 360.0, 1e-9);
    }
}

// A new rising edge computes a new target from the present position.
TEST_P(orient, each_rising_edge_computes_a_new_target) {
    instance(GetParam(), "o");
    set("o.angle", "180");
    set("o.position", "7.9");
    set("o.enable", "1");
    run();
    EXPECT_EQ(standin::get_float("o.command"), 7.5); // floor(7.9 + 0.5 - 0.5) + 0.5
    set("o.enable", "0");
    run();
    set("o.position", "10.1");
    set("o.enable", "1");
    run();
    EXPECT_EQ(standin::get_float("o.command"), 10.5); // floor(10.1) + 0.5
}

INSTANTIATE_TEST_SUITE_P(both, orient, ::testing::ValuesIn(both_builds("orient")));

// ---- station_positionerv2 ---------------------------------------------------------

class station : public platform_test {};

TEST_F(station, pins_start_at_zero) {
    instance("station_positionerv2", "p");
    for (auto &pin : standin::pins("p.")) EXPECT_TRUE(holds(pin.name, "0")) << pin.name;
    EXPECT_EQ(standin::pins("p.").size(), 13u);
}

// A move to station 3 counted on the index switch, a start to the station
// it already stands at, pulses up and down, set home, and enable dropped.
const std::vector<step> station_steps = {
    // enable and start together: the move cannot start in the first call,
    // and a start held since then is no edge
    {{{"enable", "1"}, {"start", "1"}, {"index-cmd", "3"}}, {{"component-state", "1"}, {"index-fb", "0"}}},
    {{}, {{"component-state", "1"}, {"drive-on", "0"}}},
    {{{"start", "0"}}, {{"component-state", "1"}}},
    {{{"start", "1"}}, {{"component-state", "2"}, {"drive-on", "0"}}},
    {{}, {{"component-state", "3"}, {"drive-on", "1"}, {"drive-dir", "1"}, {"drive-brake", "0"}, {"active", "1"}}},
    {{{"index-switch", "1"}}, {{"index-fb", "1"}, {"component-state", "3"}}},
    {{}, {{"index-fb", "1"}}}, // held high: one station only
    {{{"index-switch", "0"}}, {{"index-fb", "1"}}},
    {{{"index-switch", "1"}}, {{"index-fb", "2"}}},
    {{{"index-switch", "0"}}, {}},
    {{{"index-switch", "1"}},
     {{"index-fb", "3"}, {"drive-on", "0"}, {"drive-brake", "1"}, {"active", "0"}, {"component-state", "1"}}},
    // a start to the present station ends ready without touching the drive
    {{{"start", "0"}, {"index-switch", "0"}}, {}},
    {{{"start", "1"}}, {{"component-state", "2"}}},
    {{}, {{"component-state", "1"}, {"drive-on", "0"}, {"drive-brake", "1"}}},
    // an index edge outside a move is not counted
    {{{"index-switch", "1"}}, {{"index-fb", "3"}}},
    // pulse-dec: one station down
    {{{"index-switch", "0"}, {"pulse-dec", "1"}}, {{"component-state", "2"}}},
    {{{"pulse-dec", "0"}}, {{"component-state", "3"}, {"drive-dir", "0"}, {"drive-on", "1"}}},
    {{{"index-switch", "1"}}, {{"index-fb", "2"}, {"drive-on", "0"}, {"component-state", "1"}}},
    // pulse-inc: one station up
    {{{"index-switch", "0"}, {"pulse-inc", "1"}, {"start", "0"}}, {}},
    {{{"pulse-inc", "0"}}, {{"component-state", "3"}, {"drive-dir", "1"}}},
    {{{"index-switch", "1"}}, {{"index-fb", "3"}, {"component-state", "1"}}},
    // pulse-inc and start together: start wins
    {{{"pulse-inc", "1"}, {"start", "1"}, {"index-cmd", "-2"}}, {{"component-state", "2"}}},
    {{{"index-switch", "0"}}, {{"component-state", "3"}, {"drive-dir", "0"}}},
    // enable dropped mid-move: drive off, brake on, the move forgotten
    {{{"enable", "0"}}, {{"drive-on", "0"}, {"drive-brake", "1"}, {"active", "0"}, {"component-state", "0"}, {"index-fb", "3"}}},
    {{{"index-switch", "1"}}, {{"index-fb", "3"}, {"component-state", "0"}}},
    {{{"enable", "1"}, {"index-switch", "0"}}, {{"component-state", "1"}, {"drive-on", "0"}}},
    // set home takes index-cmd as the present station
    {{{"set-home", "1"}, {"index-cmd", "7"}}, {{"component-state", "4"}}},
    {{}, {{"component-state", "1"}, {"index-fb", "7"}}},
};

TEST_F(station, a_station_cycle) {
    instance("station_positionerv2", "p");
    run_steps(station_steps, "p.");
}

} // namespace
