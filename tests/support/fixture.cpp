#include "fixture.hpp"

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
    std::string keep = actual;
    std::string err;
    if (!standin::write_text(pin, value, &err)) return ::testing::AssertionFailure() << err;
    std::string expected = standin::read_text(pin);
    standin::write_text(pin, keep);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pin << " is " << actual << ", expected " << expected;
}

void platform_test::run(long periods) { ASSERT_EQ(standin::run("t", periods), ""); }

void platform_test::run_steps(const std::vector<step> &steps, const std::string &prefix) {
    int n = 0;
    for (auto &s : steps) {
        ++n;
        for (auto &[pin, v] : s.set) set(prefix + pin, v);
        run();
        for (auto &[pin, v] : s.expect) EXPECT_TRUE(holds(prefix + pin, v)) << "at step " << n;
    }
}

std::vector<std::string> both_builds(const std::string &classic) { return {classic, classic + "v2"}; }

} // namespace testing_support
