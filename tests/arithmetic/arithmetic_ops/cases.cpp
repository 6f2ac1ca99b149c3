/*
 * Runs the tables declared in cases.hpp. run_cases gives each case of the fixture's block a fresh
 * instance and plays its rows in order, checking every expected pin through matches. matches adds
 * the any_nan wildcard to the exact checks of holds. modules_of builds a gtest parameter list from
 * a table.
 */
#include "cases.hpp"

#include <algorithm>
#include <cmath>

#include "standin/platform.hpp"

namespace arithmetic_tests {

::testing::AssertionResult block_table::matches(const std::string &pin, const std::string &expected) {
    if (expected != any_nan) return holds(pin, expected);
    if (!standin::pin_exists(pin)) return ::testing::AssertionFailure() << "no pin " << pin;
    double v = standin::get_float(pin);
    if (std::isnan(v)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pin << " is " << f(v) << ", expected a NaN";
}

int block_table::run_cases(const std::vector<block_case> &cases) {
    int n = 0;
    for (auto &c : cases) {
        if (c.block != block()) continue;
        // Instances are named c0, c1, and so on, so each case starts from creation values. The
        // rows of one case share that instance and see whatever earlier rows left on its pins.
        std::string name = "c" + std::to_string(n++);
        instance(GetParam(), name, c.params);
        SCOPED_TRACE(GetParam() + ": " + c.what);
        int k = 0;
        for (auto &r : c.rows) {
            ++k;
            for (auto &[pin, v] : r.set) set(name + "." + pin, v);
            run();
            for (auto &[pin, v] : r.expect) EXPECT_TRUE(matches(name + "." + pin, v)) << "at row " << k;
            for (auto &d : r.differ)
                EXPECT_TRUE(matches(name + "." + d.pin, accessor() ? d.accessor : d.classic)) << "at row " << k;
        }
    }
    return n;
}

// Names keep the order in which they first appear in the table. For example, blocks adder2,
// adder2, bias_n with classic_only {bias_n} give adder2, adder2v2, bias_n.
std::vector<std::string> modules_of(const std::vector<block_case> &cases,
                                    const std::vector<std::string> &classic_only) {
    std::vector<std::string> out;
    for (auto &c : cases) {
        if (std::find(out.begin(), out.end(), c.block) != out.end()) continue;
        out.push_back(c.block);
        if (std::find(classic_only.begin(), classic_only.end(), c.block) == classic_only.end())
            out.push_back(c.block + "v2");
    }
    return out;
}

} // namespace arithmetic_tests
