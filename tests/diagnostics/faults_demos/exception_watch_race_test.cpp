// exception_watch's handler against its funct on two OS threads: the handler
// in the RTAPI core's context, the funct on a real-time thread. No exception
// may be lost, and whenever the count stands above the limit the latch is set.
#include <thread>

#include "fixture.hpp"

using namespace testing_support;

namespace {

class exception_watch_race : public platform_test {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        int r = 1;
        ASSERT_EQ(standin::load("exception_watch", {}, &r), "");
        ASSERT_EQ(r, 0);
        rtapi_set_msg_level(RTAPI_MSG_NONE); // keep the many lines off the terminal
    }
    void param(const std::string &name, const std::string &value) {
        ASSERT_TRUE(standin::write_param_text("exception_watch." + name, value));
    }
    // Runs `exceptions` handler calls and `calls` funct calls at once.
    void race(int exceptions, int calls) {
        std::thread core([&] {
            for (int i = 0; i < exceptions; ++i) standin::raise_exception(RTAPI_EXC_OVERRUN);
        });
        std::thread rt([&] {
            for (int i = 0; i < calls; ++i) standin::call_funct("exception_watch", "t");
        });
        core.join();
        rt.join();
    }
};

TEST_F(exception_watch_race, no_exception_is_lost_while_the_funct_runs) {
    param("fault-limit", "4294967295");
    param("fault-dec", "0"); // the leak writes the count back unchanged
    race(20000, 20000);
    EXPECT_EQ(standin::get_u32("exception_watch.rt-faults"), 20000u);
    EXPECT_EQ(standin::get_u32("exception_watch.fault-count"), 20000u);
}

TEST_F(exception_watch_race, leak_takes_away_no_more_than_it_may) {
    // Each call leaks at most 1: whatever the interleaving, at least
    // exceptions - calls remain.
    param("fault-limit", "4294967295");
    param("fault-dec", "1");
    race(30000, 10000);
    EXPECT_GE(standin::get_u32("exception_watch.fault-count"), 20000u);
    EXPECT_EQ(standin::get_u32("exception_watch.rt-faults"), 30000u);
}

TEST_F(exception_watch_race, a_count_above_the_limit_always_leaves_the_latch_set) {
    param("fault-limit", "0");
    param("fault-dec", "1");
    param("autoclear-estop", "1");
    for (int round = 0; round < 50; ++round) {
        race(400, 400);
        const uint32_t count = standin::get_u32("exception_watch.fault-count");
        EXPECT_TRUE(count == 0 || standin::get_bit("exception_watch.estop")) << "round " << round << " count " << count;
    }
}

} // namespace
