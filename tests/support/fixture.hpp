// Test fixture: a fresh stand-in platform with one 1 ms thread, and helpers
// that load real module files and drive their pins.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "standin/platform.hpp"

namespace testing_support {

// A pin and a value in the text form the host's script uses
// ("1", "0", "-0.0", "nan", "4294967295", ...).
using pin_value = std::pair<std::string, std::string>;

// One call of a block's funct: pins to set before it, pins to check after.
struct step {
    std::vector<pin_value> set;
    std::vector<pin_value> expect;
};

// Checks one pin against an expected text; holds() unless a table asks for
// something else.
using value_check = std::function<::testing::AssertionResult(const std::string &pin, const std::string &expected)>;

class platform_test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `module` (once) and makes instance `name` on thread "t".
    void instance(const std::string &module, const std::string &name,
                  const std::vector<std::string> &params = {}, const std::string &component = "");
    // Sets pins, calls every funct of thread "t" once, checks pins.
    void run_steps(const std::vector<step> &steps, const std::string &prefix = "", const value_check &check = {});
    void set(const std::string &pin, const std::string &value);
    // The pin's value equals `value` bit for bit (after parsing for its type).
    ::testing::AssertionResult holds(const std::string &pin, const std::string &value);
    void run(long periods = 1);
};

// A block's two builds: "name" and "namev2".
std::vector<std::string> both_builds(const std::string &classic);

// The block a module builds: "picker2v2" -> "picker2".
std::string block_of(const std::string &module);

// A double as the text the host prints ("%.17g"), which reads back to the
// same bits.
std::string num(double v);

// One instance of a block, with its instance parameters, and the calls to
// run on it.
struct block_case {
    std::string block; // classic module name
    std::vector<std::string> params;
    std::vector<step> steps;
};

// Every module of the blocks in `cases`, both builds of each, without the
// modules named in `absent` (blocks that exist in one build only).
std::vector<std::string> modules_of(const std::vector<block_case> &cases,
                                    const std::vector<std::string> &absent = {});

// A fixture parameterised by module name that runs the table of cases of the
// module's block against that module.
class table_test : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    std::string module() const { return GetParam(); }
    std::string block() const { return block_of(GetParam()); }
    bool accessor() const { return GetParam().ends_with("v2"); }
    // Runs every case of block(), each on a fresh instance; returns how many.
    int run_cases(const std::vector<block_case> &cases, const value_check &check = {});
};

} // namespace testing_support
