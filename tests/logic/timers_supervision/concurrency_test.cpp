// Blocks whose functs share state across OS threads, run on two at once.
#include <atomic>
#include <thread>

#include "fixture.hpp"

using namespace testing_support;

namespace {

class shared_state : public platform_test {};

long rounds() {
    const char *e = getenv("STRESS_ROUNDS");
    return e ? atol(e) : 200000;
}

// Each call of any instance adds exactly one to the shared counter.
TEST_F(shared_state, keepalive_clock_counts_every_call_across_threads) {
    ASSERT_EQ(standin::load("keepalive_clockv2"), "");
    ASSERT_EQ(standin::new_thread("a", 1000000), "");
    ASSERT_EQ(standin::new_thread("b", 1000000), "");
    ASSERT_EQ(standin::new_instance("keepalive_clockv2", "ka"), "");
    ASSERT_EQ(standin::new_instance("keepalive_clockv2", "kb"), "");
    ASSERT_EQ(standin::add_funct("ka.funct", "a"), "");
    ASSERT_EQ(standin::add_funct("kb.funct", "b"), "");
    ASSERT_EQ(standin::run("a", 1), "");
    auto value = [](const std::string &p) {
        return int(standin::get_bit(p + ".out")) | int(standin::get_bit(p + ".out-2")) << 1 |
               int(standin::get_bit(p + ".out-4")) << 2;
    };
    int start = value("ka");
    long n = rounds() | 1; // odd, so a lost update shows in the low bits more often
    std::thread ta([&] { standin::run("a", n); });
    std::thread tb([&] { standin::run("b", n); });
    ta.join();
    tb.join();
    ASSERT_EQ(standin::run("a", 1), "");
    EXPECT_EQ(value("ka"), int((start + 2 * n + 1) % 8));
}

// process and set-timeouts on two OS threads: the watchdog stays armed while
// its input keeps changing, and every countdown it sees is whole.
TEST_F(shared_state, watchdog_functs_on_two_threads) {
    ASSERT_EQ(standin::load("watchdogv2"), "");
    ASSERT_EQ(standin::new_thread("p", 1000000), "");
    ASSERT_EQ(standin::new_thread("s", 1000000), "");
    ASSERT_EQ(standin::new_instance("watchdogv2", "w"), "");
    ASSERT_EQ(standin::add_funct("w.process", "p"), "");
    ASSERT_EQ(standin::add_funct("w.set-timeouts", "s"), "");
    standin::set_float("w.timeout-00", 0.5);
    ASSERT_EQ(standin::run("s", 1), "");
    standin::set_bit("w.enable", true);
    ASSERT_EQ(standin::run("s", 1), "");
    ASSERT_TRUE(standin::get_bit("w.ok-out"));
    long n = rounds();
    std::atomic<bool> done{false};
    std::thread ts([&] {
        double t = 0.5;
        while (!done) {
            t = t == 0.5 ? 0.25 : 0.5;
            standin::set_float("w.timeout-00", t);
            standin::run("s", 1);
        }
    });
    bool level = false;
    standin::prepared_call c;
    ASSERT_EQ(standin::prepare_call("w.process", "p", c), "");
    for (long i = 0; i < n; ++i) {
        if (i % 100 == 0) {
            level = !level;
            standin::set_bit("w.input-00", level);
        }
        c.fn(c.arg, &c.args);
    }
    done = true;
    ts.join();
    EXPECT_TRUE(standin::get_bit("w.ok-out"));
}

} // namespace
