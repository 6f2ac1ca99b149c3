// Phase transforms, both builds of each: the constants as written, the
// products and sums in the order written.
#include <cmath>

#include "tables.hpp"

using namespace signal_tables;

namespace {

struct abc {
    double a, b, c;
};
// rotating_to_phase3 for x, y, h, theta, computed as the block does.
abc to_phases(double x, double y, double h, double theta) {
    // theta is in turns, and phi uses the literal constant, not the exact 2 pi. At theta 0 with x
    // 1 and y 0, al is 1 and be is 0, giving a 1, b -0.5 and c -0.5.
    double phi = theta * 6.283185308;
    double C = std::cos(phi), S = std::sin(phi);
    double al = x * C - y * S, be = x * S + y * C;
    // Alpha and beta are projected onto axes 120 degrees apart (cos -0.5, sin ±0.866), and h times
    // 0.7071... is added to each phase.
    return {h * 0.707106781186547 + al, (al * -0.5 + be * 0.866025403784439) + h * 0.707106781186547,
            (al * -0.5 - be * 0.866025403784439) + h * 0.707106781186547};
}

const std::vector<block_case> &cases() {
    // The lambda runs once, on the first call, so the expected values are computed by to_phases
    // before any test compares them.
    static const std::vector<block_case> c = [] {
        abc quarter = to_phases(1, 0, 0, 0.25);
        abc turn = to_phases(1, 0, 0, 1.0);
        abc mixed = to_phases(0.3, -1.7, 0.2, 0.4);
        return std::vector<block_case>{
            {"phase_to_stationary2", {}, {
                {{{"a", "1"}, {"b", "0"}}, {{"x", "1"}, {"y", "0.577350269189626"}}},
                {{{"a", "0.25"}, {"b", "-2"}}, {{"x", "0.25"}, {"y", num(0.25 * 0.577350269189626 + -2 * 1.15470053837925)}}},
            }},
            {"phase_to_stationary3", {}, {
                {{{"a", "1"}, {"b", "-0.5"}, {"c", "-0.5"}},
                 {{"x", num(1 * 0.666666666666667 - (-0.5 + -0.5) * 0.333333333333333)}, {"y", "0"}, {"h", "0"}}},
                {{{"a", "1"}, {"b", "1"}, {"c", "1"}},
                 {{"x", num(0.666666666666667 - (1.0 + 1.0) * 0.333333333333333)}, {"y", "0"},
                  {"h", num(3 * 0.471404520791032)}}},
                {{{"a", "0.1"}, {"b", "0.2"}, {"c", "0.3"}},
                 {{"h", num(((0.1 + 0.2) + 0.3) * 0.471404520791032)}, {"y", num((0.2 - 0.3) * 0.577350269189626)}}},
            }},
            {"rotating_to_phase3", {}, {
                {{{"x", "1"}, {"y", "0"}, {"h", "0"}, {"theta", "0"}}, {{"a", "1"}, {"b", "-0.5"}, {"c", "-0.5"}}},
                {{{"theta", "0.25"}}, {{"a", num(quarter.a)}, {"b", num(quarter.b)}, {"c", num(quarter.c)}}},
                // one turn is not exactly 2 pi: b differs from theta 0's -0.5
                {{{"theta", "1"}}, {{"a", num(turn.a)}, {"b", num(turn.b)}, {"c", num(turn.c)}}},
                {{{"x", "0.3"}, {"y", "-1.7"}, {"h", "0.2"}, {"theta", "0.4"}},
                 {{"a", num(mixed.a)}, {"b", num(mixed.b)}, {"c", num(mixed.c)}}},
            }},
        };
    }();
    return c;
}

class phase_transforms : public table_test {};

TEST_P(phase_transforms, table_of_cases) { run_cases(cases()); }

// The case tables run once for each of these six module names.
INSTANTIATE_TEST_SUITE_P(all, phase_transforms,
                         ::testing::Values("phase_to_stationary2", "phase_to_stationary2v2", "phase_to_stationary3",
                                           "phase_to_stationary3v2", "rotating_to_phase3", "rotating_to_phase3v2"));

class phase_models : public table_test {};

// The one difference between the builds: a classic float input reads -0.0
// as +0.0.
TEST_P(phase_models, negative_zero_input) {
    instance(module(), "p");
    set("p.a", "-0");
    run();
    // The expected text is "-0" where accessor() is true and "0" otherwise.
    EXPECT_TRUE(holds("p.x", accessor() ? "-0" : "0"));
}

INSTANTIATE_TEST_SUITE_P(all, phase_models, ::testing::Values("phase_to_stationary2", "phase_to_stationary2v2"));

} // namespace
