// Tables of cases for the signal-processing blocks: each table runs against
// every build of its block. An expected value of "nan" matches any NaN (its
// sign differs between processors); anything else must match bit for bit
// through the pin's text form, so "-0" and "0" differ.
#pragma once

#include <cmath>
#include <cstdio>

#include "fixture.hpp"

namespace signal_tables {

using testing_support::step;

// A double in the text form that reads back to the same bits.
inline std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

struct block_case {
    std::string block;               // classic module name
    std::vector<std::string> params; // instance parameters
    std::vector<step> steps;
};

class table_test : public testing_support::platform_test,
                   public ::testing::WithParamInterface<std::string> {
  protected:
    std::string module() const { return GetParam(); }
    std::string block() const {
        std::string m = GetParam();
        return m.ends_with("v2") ? m.substr(0, m.size() - 2) : m;
    }
    bool accessor() const { return GetParam().ends_with("v2"); }

    ::testing::AssertionResult matches(const std::string &pin, const std::string &value) {
        if (value == "nan") {
            double v = standin::get_float(pin);
            if (std::isnan(v)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << pin << " is " << num(v) << ", expected NaN";
        }
        return holds(pin, value);
    }

    void run_table(const std::vector<step> &steps, const std::string &prefix) {
        int n = 0;
        for (auto &s : steps) {
            ++n;
            for (auto &[pin, v] : s.set) set(prefix + pin, v);
            run();
            for (auto &[pin, v] : s.expect) EXPECT_TRUE(matches(prefix + pin, v)) << "at step " << n;
        }
    }

    // Every case of this block, each on a fresh instance.
    void run_cases(const std::vector<block_case> &cases) {
        int k = 0;
        for (auto &c : cases) {
            if (c.block != block()) continue;
            std::string name = "b" + std::to_string(k++);
            instance(module(), name, c.params);
            SCOPED_TRACE(module() + " case " + name);
            run_table(c.steps, name + ".");
        }
        EXPECT_GT(k, 0);
    }
};

} // namespace signal_tables
