// Drives one block's funct on a thread of a chosen period and checks its pins
// after every call, from tables of calls or from timelines of events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace seq {

using testing_support::pin_value;

// The thread periods every table runs at: 1 ms and an odd one.
inline const std::vector<int32_t> periods = {1000000, 333333};

// `count` calls in a row: `set` is written before the first, `expect` is
// checked after each. An expected float written "~x" may differ from x by
// 1e-12 (seconds counted down in steps of a period).
struct calls {
    std::vector<pin_value> set;
    std::vector<pin_value> expect;
    int count = 1;
};

// A run of `length` calls. Inputs are written before the call they name;
// each expected pin holds, after every call, the value of its latest event at
// or before that call (every expected pin needs an event at call 0).
struct event {
    long call;
    std::string pin;
    std::string value;
};
struct timeline {
    long length = 0;
    std::vector<event> inputs;
    std::vector<event> expect;
};

// One case of a block's table; the calls may depend on the thread period.
template <class Script> struct block_case {
    std::string block; // classic module name
    std::string name;
    std::vector<std::string> params;
    std::function<Script(int32_t period)> script;
};

// A test parameter: a case, run with one build at one period.
struct run_of {
    int index;          // into the table
    std::string module; // the build
    int32_t period;
};

// Every case of `table` with every build it has, at every period.
template <class Script>
std::vector<run_of> runs(const std::vector<block_case<Script>> &table, bool accessor_too = true) {
    std::vector<run_of> out;
    for (int i = 0; i < static_cast<int>(table.size()); ++i)
        for (int32_t p : periods) {
            out.push_back({i, table[i].block, p});
            if (accessor_too) out.push_back({i, table[i].block + "v2", p});
        }
    return out;
}

// A test name: the case, the build and the period, in letters, digits and _.
std::string run_name(const std::string &case_name, const run_of &r);

class driver : public testing_support::platform_test {
  protected:
    // Thread "p" of `period_ns`; make() puts instances' functs on it.
    void start(int32_t period_ns);
    void make(const std::string &module, const std::string &name, const std::vector<std::string> &params = {});
    void call(long n = 1);
    void drive(const std::vector<calls> &steps, const std::string &prefix);
    void drive(const timeline &t, const std::string &prefix);
    ::testing::AssertionResult matches(const std::string &pin, const std::string &value);
    // Checks that hold after every call of a block (its pins under `prefix`).
    virtual void after_each_call(const std::string &prefix) { (void)prefix; }

    template <class Script> void run_case(const std::vector<block_case<Script>> &table, const run_of &r) {
        const auto &c = table[r.index];
        start(r.period);
        make(r.module, "b", c.params);
        if (HasFatalFailure()) return;
        SCOPED_TRACE(c.name + ", " + r.module + ", period " + std::to_string(r.period));
        drive(c.script(r.period), "b.");
    }
};

// Calls after a transition until the time since it exceeds `limit_ns`.
inline long first_call_over(uint64_t limit_ns, int32_t period) { return static_cast<long>(limit_ns / period + 1); }
// Calls an output raised with `hold_ns` stays true.
inline long hold_calls(uint64_t hold_ns, int32_t period) {
    return static_cast<long>((hold_ns + period - 1) / period);
}

} // namespace seq
