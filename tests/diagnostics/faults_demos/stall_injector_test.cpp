// stall_injector: after each change of fault, the next count calls each sleep
// delay ms and print a line counting down. This program provides the sleep
// the module calls (exported from the executable, so the module binds to it):
// it records each request, sleeps it for real, and can report one
// interruption with half of the time left.
#include <cerrno>
#include <ctime>
#include <mutex>

#include "fixture.hpp"

using namespace testing_support;

namespace {

std::mutex sleeps_mutex;
std::vector<timespec> sleeps; // every request, interrupted ones included
int interrupt_next = 0;       // this many of the next sleeps are interrupted

} // namespace

extern "C" int nanosleep(const struct timespec *req, struct timespec *rem) {
    {
        std::lock_guard<std::mutex> lock(sleeps_mutex);
        sleeps.push_back(*req);
        if (interrupt_next > 0) {
            --interrupt_next;
            long long ns = (static_cast<long long>(req->tv_sec) * 1000000000LL + req->tv_nsec) / 2;
            if (rem) {
                rem->tv_sec = static_cast<time_t>(ns / 1000000000LL);
                rem->tv_nsec = static_cast<long>(ns % 1000000000LL);
            }
            errno = EINTR;
            return -1;
        }
    }
    return clock_nanosleep(CLOCK_MONOTONIC, 0, req, rem) == 0 ? 0 : (errno = EINTR, -1);
}

namespace {

long long ns_of(const timespec &t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

class stall_injector : public platform_test {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        int r = 1;
        ASSERT_EQ(standin::load("stall_injector", {}, &r), "");
        ASSERT_EQ(r, 0);
        ASSERT_EQ(standin::add_funct("stall_injector", "t"), "");
        std::lock_guard<std::mutex> lock(sleeps_mutex);
        sleeps.clear();
        interrupt_next = 0;
    }
    // Runs the thread once and returns what the funct printed.
    std::string period() {
        ::testing::internal::CaptureStdout();
        run();
        return ::testing::internal::GetCapturedStdout();
    }
    std::vector<long long> slept() {
        std::lock_guard<std::mutex> lock(sleeps_mutex);
        std::vector<long long> out;
        for (auto &t : sleeps) out.push_back(ns_of(t));
        sleeps.clear();
        return out;
    }
};

TEST_F(stall_injector, publishes_three_inputs_and_a_funct_named_after_it) {
    for (auto p : {"stall_injector.fault", "stall_injector.count", "stall_injector.delay"})
        EXPECT_TRUE(standin::pin_exists(p)) << p;
    EXPECT_EQ(standin::functs(), std::vector<std::string>{"stall_injector"});
    bool exported = false;
    for (auto &c : standin::calls()) exported |= c.rfind("hal_export_funct(stall_injector, 1, 0, ", 0) == 0;
    EXPECT_TRUE(exported);
}

TEST_F(stall_injector, a_change_of_fault_starts_a_counted_series_of_stalls) {
    set("stall_injector.count", "3");
    set("stall_injector.delay", "5");
    EXPECT_EQ(period(), "");
    set("stall_injector.fault", "1");
    EXPECT_EQ(period(), "fault # 3\n");
    EXPECT_EQ(period(), "fault # 2\n");
    EXPECT_EQ(period(), "fault # 1\n");
    EXPECT_EQ(period(), "");
    EXPECT_EQ(slept(), (std::vector<long long>{5000000, 5000000, 5000000}));

    // The falling edge starts a series too, with the count of that call.
    set("stall_injector.count", "2");
    set("stall_injector.fault", "0");
    EXPECT_EQ(period(), "fault # 2\n");
    EXPECT_EQ(period(), "fault # 1\n");
    EXPECT_EQ(period(), "");
}

TEST_F(stall_injector, a_new_edge_restarts_the_series) {
    set("stall_injector.count", "5");
    set("stall_injector.fault", "1");
    EXPECT_EQ(period(), "fault # 5\n");
    set("stall_injector.count", "2");
    set("stall_injector.fault", "0");
    EXPECT_EQ(period(), "fault # 2\n");
    EXPECT_EQ(period(), "fault # 1\n");
    EXPECT_EQ(period(), "");
    EXPECT_TRUE(slept().empty()); // delay 0: no sleep at all
}

TEST_F(stall_injector, delay_is_seconds_and_nanoseconds_and_an_interrupted_sleep_goes_on) {
    set("stall_injector.count", "1");
    set("stall_injector.delay", "1500");
    // The first nine requests are answered at once as interrupted with half
    // of their time left; only the tenth (under 3 ms) is slept.
    {
        std::lock_guard<std::mutex> lock(sleeps_mutex);
        interrupt_next = 9;
    }
    set("stall_injector.fault", "1");
    EXPECT_EQ(period(), "fault # 1\n");
    std::vector<timespec> s;
    {
        std::lock_guard<std::mutex> lock(sleeps_mutex);
        s = sleeps;
    }
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].tv_sec, 1);
    EXPECT_EQ(s[0].tv_nsec, 500000000L);
    for (size_t i = 1; i < s.size(); ++i) EXPECT_EQ(ns_of(s[i]), ns_of(s[i - 1]) / 2) << i;
}

TEST_F(stall_injector, a_huge_count_counts_down_from_its_unsigned_value) {
    set("stall_injector.count", "4294967295");
    set("stall_injector.fault", "1");
    EXPECT_EQ(period(), "fault # 4294967295\n");
    EXPECT_EQ(period(), "fault # 4294967294\n");
}

} // namespace
