/*
 * Sets up one thread "p", loads and instantiates modules onto it, steps it, and checks pins after
 * every call. Setup failures are fatal assertions. The two drive overloads feed inputs either from
 * runs of identical calls or from a timeline whose expected values persist until a later event
 * replaces them. matches compares a "~"-prefixed float within 1e-12 and otherwise defers to holds.
 */
#include "driver.hpp"

#include <cctype>
#include <cmath>
#include <map>

namespace seq {

// Every character that is not a letter or digit becomes '_'; for example case "a-b", module
// "toggle" and period 333333 give "a_b_toggle_333333".
std::string run_name(const std::string &case_name, const run_of &r) {
    std::string s = case_name + "_" + r.module + "_" + std::to_string(r.period);
    for (char &ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

void driver::start(int32_t period_ns) { ASSERT_EQ(standin::new_thread("p", period_ns), ""); }

void driver::make(const std::string &module, const std::string &name, const std::vector<std::string> &params) {
    // A module is loaded only the first time, so several instances of one module can share one
    // load.
    if (!standin::module(module)) {
        ASSERT_EQ(standin::load(module), "");
    }
    ASSERT_EQ(standin::new_instance(module, name, params), "");
    // Every funct whose name starts with the instance name and "." is put on thread "p".
    for (auto &f : standin::functs(name + ".")) ASSERT_EQ(standin::add_funct(f, "p"), "");
}

void driver::call(long n) { ASSERT_EQ(standin::run("p", n), ""); }

::testing::AssertionResult driver::matches(const std::string &pin, const std::string &value) {
    // Empty values and values without a leading '~' are compared exactly through holds.
    if (value.empty() || value[0] != '~') return holds(pin, value);
    double want = std::stod(value.substr(1));
    double got = standin::get_float(pin);
    if (std::fabs(got - want) <= 1e-12) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pin << " is " << got << ", expected about " << want;
}

// n counts calls across all steps, so a failure names the absolute call. A step with count 0 only
// writes its inputs, which then take effect at the next step's first call.
void driver::drive(const std::vector<calls> &steps, const std::string &prefix) {
    long n = 0;
    for (auto &s : steps) {
        for (auto &[pin, v] : s.set) set(prefix + pin, v);
        for (int k = 0; k < s.count; ++k) {
            ++n;
            call();
            for (auto &[pin, v] : s.expect) EXPECT_TRUE(matches(prefix + pin, v)) << "after call " << n;
            after_each_call(prefix);
        }
    }
}

void driver::drive(const timeline &t, const std::string &prefix) {
    std::map<std::string, std::map<long, std::string>> want;
    // A later event for the same pin and call overwrites an earlier one.
    for (auto &e : t.expect) want[e.pin][e.call] = e.value;
    // Each pin's smallest call must be 0, so the step back after upper_bound never moves before
    // begin().
    for (auto &[pin, ev] : want) ASSERT_EQ(ev.begin()->first, 0) << pin << " has no value at call 0";
    for (long c = 0; c < t.length; ++c) {
        for (auto &e : t.inputs)
            if (e.call == c) set(prefix + e.pin, e.value);
        call();
        for (auto &[pin, ev] : want) {
            // upper_bound finds the first event after c, and the step back gives the latest event
            // at or before c. With events at 0 and 5 and c = 3, it lands on 5 and then steps back
            // to 0.
            auto it = ev.upper_bound(c);
            --it;
            EXPECT_TRUE(matches(prefix + pin, it->second)) << "at call " << c;
        }
        after_each_call(prefix);
        // HasFailure also counts failures from before this loop.
        if (HasFailure()) return; // one wrong call is enough to read
    }
}

} // namespace seq
