// The counter's two functs on two threads at once: counting on one,
// evaluation on the other. No count is lost, the index latches across the
// threads, and (under the thread sanitizer) the shared words do not race.
#include <atomic>
#include <thread>

#include "fixture.hpp"

namespace {

class counter_threads : public testing_support::platform_test {};

// Stores into a pin's cell as another thread's writer would: atomically.
void store_bit(const std::string &pin, uint8_t v) {
    pin_descriptor *d = standin::descriptor(pin);
    ASSERT_NE(d, nullptr);
    __atomic_store_n(reinterpret_cast<uint8_t *>(hal_shmem_base + d->data_ptr), v, __ATOMIC_RELAXED);
}

TEST_F(counter_threads, counting_and_capture_on_different_threads) {
    ASSERT_EQ(standin::load("counter", {"num_chan=2"}), "");
    ASSERT_EQ(standin::new_thread("slow", 7000000), "");
    ASSERT_EQ(standin::add_funct("counter.update-counters", "t"), "");
    ASSERT_EQ(standin::add_funct("counter.capture-position", "slow"), "");
    store_bit("counter.0.index-enable", 1);
    set("counter.1.position-scale", "0.5");

    constexpr long periods = 20000;
    std::atomic<bool> capture_started{false};
    std::string count_err, capture_err;
    std::thread capture([&] {
        capture_err = standin::run("slow", periods, [&](long) { capture_started.store(true); });
    });
    std::thread count([&] {
        // The index is armed once capture-position has run.
        while (!capture_started.load()) std::this_thread::yield();
        // After period i the inputs change for period i + 1: phase-A rises
        // on every odd period, phase-Z on every 100th.
        count_err = standin::run("t", periods, [&](long i) {
            standin::set_bit("counter.0.phase-A", i % 2 == 0);
            standin::set_bit("counter.1.phase-A", i % 2 == 0);
            standin::set_bit("counter.0.phase-Z", i % 100 == 49);
        });
    });
    count.join();
    capture.join();
    EXPECT_EQ(count_err, "");
    EXPECT_EQ(capture_err, "");

    // One more evaluation, now that counting has stopped.
    ASSERT_EQ(standin::call_funct("counter.capture-position", "slow"), "");
    EXPECT_EQ(standin::get_s32("counter.0.rawcounts"), periods / 2);
    EXPECT_EQ(standin::get_s32("counter.1.rawcounts"), periods / 2);
    EXPECT_EQ(standin::get_float("counter.1.position"), (periods / 2) * 2.0);
    EXPECT_FALSE(standin::get_bit("counter.0.index-enable")) << "the index latched";
    int32_t counts = standin::get_s32("counter.0.counts");
    EXPECT_GE(counts, 0);
    EXPECT_LT(counts, periods / 2);
}

} // namespace
