// Tables of cases for the arithmetic blocks, run against every build of a
// block. A row sets pins, calls the instance's functs once and checks pins.
// The builds must agree, except where a row says otherwise: a classic block
// reads a float input holding -0.0 as +0.0, the accessor build keeps it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace arithmetic_tests {

using testing_support::pin_value;

// Expected text that matches a NaN of either sign: the sign of a NaN made by
// an invalid operation (0 * inf, NaN + NaN) differs between processors.
inline const std::string any_nan = "any-nan";

// A double as the exact text the host prints ("%.17g").
inline std::string f(double v) { return testing_support::num(v); }

struct by_build {
    std::string pin;
    std::string classic;
    std::string accessor;
};

struct row {
    std::vector<pin_value> set;
    std::vector<pin_value> expect;
    std::vector<by_build> differ = {};
};

struct block_case {
    std::string block;               // classic module name
    std::string what;                // shown when a row fails
    std::vector<std::string> params; // instance parameters
    std::vector<row> rows;
};

// Fixture parameterised by module name: runs the cases of the module's block
// on a fresh instance each.
class block_table : public testing_support::table_test {
  protected:
    // Runs every case of block() in `cases`; returns how many ran.
    int run_cases(const std::vector<block_case> &cases);
    // Like holds(), and `any_nan` accepts a NaN of either sign.
    ::testing::AssertionResult matches(const std::string &pin, const std::string &expected);
};

// Module names for the parameter list: each block with its accessor build,
// except the classic-only blocks given.
std::vector<std::string> modules_of(const std::vector<block_case> &cases,
                                    const std::vector<std::string> &classic_only);

} // namespace arithmetic_tests
