// Test fixture: a fresh stand-in platform with one 1 ms thread, and helpers
// that load real module files and drive their pins.
#pragma once

#include <gtest/gtest.h>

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

class platform_test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `module` (once) and makes instance `name` on thread "t".
    void instance(const std::string &module, const std::string &name,
                  const std::vector<std::string> &params = {}, const std::string &component = "");
    // Sets pins, calls every funct of thread "t" once, checks pins.
    void run_steps(const std::vector<step> &steps, const std::string &prefix = "");
    void set(const std::string &pin, const std::string &value);
    // The pin's value equals `value` bit for bit (after parsing for its type).
    ::testing::AssertionResult holds(const std::string &pin, const std::string &value);
    void run(long periods = 1);
};

// A block's two builds: "name" and "namev2".
std::vector<std::string> both_builds(const std::string &classic);

} // namespace testing_support
