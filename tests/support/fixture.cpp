#include "fixture.hpp"

#include <cstdio>
#include <cstring>

namespace testing_support {

void platform_test::SetUp() {
    standin::reset();
    standin::set_module_dir(MODULE_DIR);
    ASSERT_EQ(standin::new_thread("t", 1000000), "");
    standin::clear_log();
}

void platform_test::TearDown() { standin::reset(); }

void platform_test::instance(const std::string &module, const std::string &name,
                             const std::vector<std::string> &params, const std::string &component) {
    // The module is loaded only when the platform does not know it yet, so several instances of
    // one module share a single load.
    if (!standin::module(module)) {
        ASSERT_EQ(standin::load(module), "");
    }
    ASSERT_EQ(standin::new_instance(component.empty() ? module : component, name, params), "");
    for (auto &f : standin::functs(name + ".")) ASSERT_EQ(standin::add_funct(f, "t"), "");
}

void platform_test::set(const std::string &pin, const std::string &value) {
    std::string err;
    ASSERT_TRUE(standin::write_text(pin, value, &err)) << err;
}

::testing::AssertionResult platform_test::holds(const std::string &pin, const std::string &value) {
    if (!standin::pin_exists(pin)) return ::testing::AssertionFailure() << "no pin " << pin;
    // Parse the expected text through a scratch pin of the same type.
    std::string actual = standin::read_text(pin);
    // The pin itself serves as the scratch pin. Expected "1.0" on a float pin reading "1" passes,
    // because both read back as the pin's own text. Its old value is kept and written back
    // afterwards.
    std::string keep = actual;
    std::string err;
    if (!standin::write_text(pin, value, &err)) return ::testing::AssertionFailure() << err;
    std::string expected = standin::read_text(pin);
    standin::write_text(pin, keep);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pin << " is " << actual << ", expected " << expected;
}

void platform_test::run(long periods) { ASSERT_EQ(standin::run("t", periods), ""); }

void platform_test::run_steps(const std::vector<step> &steps, const std::string &prefix, const value_check &check) {
    int n = 0;
    for (auto &s : steps) {
        ++n;
        for (auto &[pin, v] : s.set) set(prefix + pin, v);
        run();
        for (auto &[pin, v] : s.expect)
            EXPECT_TRUE(check ? check(prefix + pin, v) : holds(prefix + pin, v)) << "at step " << n;
    }
}

std::vector<std::string> both_builds(const std::string &classic) { return {classic, classic + "v2"}; }

std::string block_of(const std::string &module) {
    return module.ends_with("v2") ? module.substr(0, module.size() - 2) : module;
}

std::string num(double v) {
    char buf[40];
    // For example, num(0.1) gives "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::vector<std::string> modules_of(const std::vector<block_case> &cases, const std::vector<std::string> &absent) {
    std::vector<std::string> out;
    for (auto &c : cases)
        for (auto &m : both_builds(c.block)) {
            bool skip = false;
            // Duplicates are dropped and first-seen order is kept: blocks a, a, b give a, av2, b,
            // bv2.
            for (auto &o : out) skip |= o == m;
            for (auto &a : absent) skip |= a == m;
            if (!skip) out.push_back(m);
        }
    return out;
}

int table_test::run_cases(const std::vector<block_case> &cases, const value_check &check) {
    int n = 0;
    for (auto &c : cases) {
        if (c.block != block()) continue;
        // n counts only matching cases, so instances are named b0, b1, ... in table order.
        std::string name = "b" + std::to_string(n++);
        instance(module(), name, c.params);
        SCOPED_TRACE(module() + " " + name);
        run_steps(c.steps, name + ".", check);
    }
    // A module whose block has no cases fails here instead of passing with nothing run.
    EXPECT_GT(n, 0);
    return n;
}

} // namespace testing_support
