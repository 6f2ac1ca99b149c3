// Tables of cases for the signal-processing blocks: each table runs against
// every build of its block. An expected value of "nan" matches any NaN (its
// sign differs between processors); anything else must match bit for bit
// through the pin's text form, so "-0" and "0" differ.
#pragma once

#include <cmath>
#include <cstdio>

#include "fixture.hpp"

namespace signal_tables {

using testing_support::block_case;
using testing_support::num;
using testing_support::step;

class table_test : public testing_support::table_test {
  protected:
    ::testing::AssertionResult matches(const std::string &pin, const std::string &value) {
        if (value == "nan") {
            double v = standin::get_float(pin);
            if (std::isnan(v)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << pin << " is " << num(v) << ", expected NaN";
        }
        return holds(pin, value);
    }
    testing_support::value_check nan_of_any_sign() {
        return [this](const std::string &pin, const std::string &v) { return matches(pin, v); };
    }

    void run_table(const std::vector<step> &steps, const std::string &prefix) {
        run_steps(steps, prefix, nan_of_any_sign());
    }

    // Every case of this block, each on a fresh instance.
    void run_cases(const std::vector<block_case> &cases) {
        testing_support::table_test::run_cases(cases, nan_of_any_sign());
    }
};

} // namespace signal_tables
