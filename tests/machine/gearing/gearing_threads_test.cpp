// master_slave_gearingv2 with its two functs on two real threads, and with
// instances added and removed while the functs walk the list. Run natively,
// under the thread sanitizer and under qemu-arm; GEARING_PERIODS sets how many
// sample calls the first test makes.
#include "fixture.hpp"

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <thread>

#include "gearing.hpp"

using namespace testing_support;

namespace {

long sample_periods() {
    if (const char *e = std::getenv("GEARING_PERIODS")) return std::atol(e);
#if defined(__SANITIZE_THREAD__)
    return 400000; // ten times slower there
#elif defined(__SANITIZE_ADDRESS__) || defined(__arm__)
    return 1000000;
#else
    return 4000000;
#endif
}

// The value cell a pin points at now.
template <class T> T *cell(const std::string &pin) {
    return reinterpret_cast<T *>(hal_shmem_base + standin::descriptor(pin)->data_ptr);
}
template <class T> void put(T *c, T v) { __atomic_store_n(c, v, __ATOMIC_RELAXED); }

// One encoder's inputs, stepped forward one place per call.
struct encoder {
    uint8_t *a, *b;
    int place = 0;
    void step() {
        place = (place + 1) % 4;
        put<uint8_t>(a, place == 1 || place == 2);
        put<uint8_t>(b, place == 2 || place == 3);
    }
};

struct counts {
    uint32_t master_ppr, slave_ppr, master_teeth, slave_teeth;
    int32_t master_increment() const { return master_teeth * slave_ppr; }
    int32_t slave_increment() const { return slave_teeth * master_ppr; }
    double divisor() const { return double(master_ppr) * slave_ppr * slave_teeth; }
};

class gearing_threads : public platform_test {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        ASSERT_EQ(standin::load("master_slave_gearingv2"), "");
        ASSERT_EQ(standin::new_thread("s", 1000000), "");
        ASSERT_EQ(standin::new_thread("u", 1000000), "");
        ASSERT_EQ(standin::prepare_call("master-slave-gearingv2.sample", "s", sample), "");
        ASSERT_EQ(standin::prepare_call("master-slave-gearingv2.update", "u", update), "");
    }
    // The four count pins of an instance, found once.
    struct count_pins {
        uint32_t *master_ppr, *slave_ppr, *master_teeth, *slave_teeth;
        explicit count_pins(const std::string &name)
            : master_ppr(cell<uint32_t>(name + ".master-ppr")), slave_ppr(cell<uint32_t>(name + ".slave-ppr")),
              master_teeth(cell<uint32_t>(name + ".master-teeth")), slave_teeth(cell<uint32_t>(name + ".slave-teeth")) {}
        void set(const counts &c) const {
            put(master_ppr, c.master_ppr);
            put(slave_ppr, c.slave_ppr);
            put(master_teeth, c.master_teeth);
            put(slave_teeth, c.slave_teeth);
        }
    };
    static void call(standin::prepared_call &c) { c.fn(c.arg, &c.args); }
    standin::prepared_call sample, update;
};

// The update funct switches the weights between two settings on every call
// while the sample funct, on another thread, sees one forward step of each
// encoder per call. Each call must move the error by the slave increment
// minus the master increment of one and the same setting; a mixed pair shows
// up as another difference. The update funct's view of the error only grows,
// and at the end the error is the sum of every difference seen.
TEST_F(gearing_threads, weights_are_never_seen_mixed_and_no_step_is_lost) {
    const counts first{1, 1, 1, 4}, second{1, 1, 2, 16}; // differences 3 and 14; mixed 15 or 2
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "g"), "");
    const count_pins pins("g");
    pins.set(first);
    put<uint8_t>(cell<uint8_t>("g.enable"), 1);
    call(update);
    auto &rec = *static_cast<gearing::encoder_pair *>(standin::instance_record("g"));
    encoder master{cell<uint8_t>("g.master-A"), cell<uint8_t>("g.master-B")};
    encoder slave{cell<uint8_t>("g.slave-A"), cell<uint8_t>("g.slave-B")};
    double *error = cell<double>("g.error");

    const long periods = sample_periods();
    std::atomic<bool> go{false}, done{false};
    long seen_first = 0, seen_second = 0, mixed = 0, first_mixed_at = -1, total = 0;
    long updates = 0, went_back = 0, not_whole = 0;

    std::thread sampler([&] {
        while (!go.load()) std::this_thread::yield();
        int32_t raw = __atomic_load_n(&rec.raw_error, __ATOMIC_RELAXED);
        for (long i = 0; i < periods; ++i) {
            master.step();
            slave.step();
            call(sample);
            int32_t now = __atomic_load_n(&rec.raw_error, __ATOMIC_RELAXED);
            int32_t d = now - raw;
            raw = now;
            total += d;
            if (d == first.slave_increment() - first.master_increment()) ++seen_first;
            else if (d == second.slave_increment() - second.master_increment()) ++seen_second;
            else if (mixed++ == 0) first_mixed_at = i;
        }
        done.store(true);
    });
    std::thread updater([&] {
        go.store(true);
        double divisor = first.divisor(); // the divisor the next call divides by
        double last = 0.0;
        while (!done.load()) {
            const counts &c = updates % 2 ? first : second;
            pins.set(c);
            call(update);
            ++updates;
            double e;
            __atomic_load(error, &e, __ATOMIC_RELAXED);
            double raw = e * divisor;
            if (raw < last) ++went_back;
            if (raw != static_cast<int32_t>(raw)) ++not_whole;
            last = raw;
            divisor = c.divisor();
        }
    });
    sampler.join();
    updater.join();

    EXPECT_EQ(mixed, 0) << "first at sample call " << first_mixed_at;
    EXPECT_EQ(seen_first + seen_second, periods);
    EXPECT_GT(seen_first, 0);
    EXPECT_GT(seen_second, 0) << "the update funct never ran between sample calls";
    EXPECT_GT(updates, 0);
    EXPECT_EQ(went_back, 0);
    EXPECT_EQ(not_whole, 0);
    // Every step counted: with a divisor of 1 the error is the raw sum.
    pins.set({1, 1, 1, 1});
    call(update);
    call(update);
    EXPECT_EQ(standin::get_float("g.error"), static_cast<double>(total));
    EXPECT_EQ(total, 3 * seen_first + 14 * seen_second);
}

// Instances come and go in the host's context while both functs walk the
// list on two threads. After every change the host waits until each funct
// has made two more calls, so every walk that could have met the change ended
// (a walk that loops for ever hangs the test); a removed record is
// overwritten as soon as delete returns. The permanent instance, whose
// slave encoder steps forward on every sample call, counts every step.
TEST_F(gearing_threads, instances_come_and_go_while_the_functs_walk) {
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "p"), "");
    count_pins("p").set({1, 1, 1, 1});
    call(update);
    encoder slave{cell<uint8_t>("p.slave-A"), cell<uint8_t>("p.slave-B")};

    std::atomic<long> sampled{0}, updated{0};
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done.load()) {
            slave.step();
            call(sample);
            sampled.fetch_add(1);
        }
    });
    std::thread updater([&] {
        while (!done.load()) {
            call(update);
            updated.fetch_add(1);
        }
    });
    auto both_move_on = [&] {
        long s = sampled.load(), u = updated.load();
        while (sampled.load() < s + 2 || updated.load() < u + 2) std::this_thread::yield();
    };

    const int changes = sample_periods() / 2000; // 2000 natively, fewer where slower
    std::vector<std::string> alive;
    for (int i = 0; i < changes; ++i) {
        std::string name = "x" + std::to_string(i);
        ASSERT_EQ(standin::new_instance("master_slave_gearingv2", name), "");
        alive.push_back(name);
        both_move_on();
        // Remove from the middle, the front and the back of the list in turn.
        if (alive.size() > 4) {
            size_t k = i % 3 == 0 ? 0 : i % 3 == 1 ? alive.size() / 2 : alive.size() - 1;
            void *gone = standin::instance_record(alive[k]);
            ASSERT_EQ(standin::delete_instance(alive[k]), "");
            // Once delete has returned no walk is on the record any more: a
            // core may hand its memory out again at once, as this plain
            // write does (a walker still reading it is a data race, and its
            // links now lead nowhere).
            std::memset(gone, 0xa5, sizeof(gearing::encoder_pair));
            alive.erase(alive.begin() + k);
            both_move_on();
        }
    }
    for (auto &name : alive) ASSERT_EQ(standin::delete_instance(name), "");
    both_move_on();
    done.store(true);
    sampler.join();
    updater.join();

    EXPECT_FALSE(standin::has_message("still walking"));
    EXPECT_EQ(standin::instances(), std::vector<std::string>{"p"});
    call(update);
    EXPECT_EQ(standin::get_float("p.error"), static_cast<double>(sampled.load()));
}

} // namespace
