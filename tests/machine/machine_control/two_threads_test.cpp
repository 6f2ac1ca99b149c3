// Blocks whose functs run on two OS threads: gantry, tandem_axis_squaring and
// command_echo_axis (read and write), quadrature_source (make-pulses and
// update-speed). In lockstep the two threads must give exactly what one
// thread gives; running freely they must still end where the machine must
// end. The test touches pin cells with atomic loads and stores only.
#include <atomic>
#include <cmath>
#include <thread>

#include "fixture.hpp"

using namespace testing_support;

namespace {

template <class T> T *cell(const std::string &pin) {
    pin_descriptor *d = standin::descriptor(pin);
    EXPECT_NE(d, nullptr) << pin;
    return reinterpret_cast<T *>(hal_shmem_base + d->data_ptr);
}
template <class T> void put(T *c, T v) { __atomic_store(c, &v, __ATOMIC_RELAXED); }
template <class T> T take(const T *c) {
    T v;
    __atomic_load(c, &v, __ATOMIC_RELAXED);
    return v;
}

standin::prepared_call prepared(const std::string &funct) {
    standin::prepared_call c;
    EXPECT_EQ(standin::prepare_call(funct, "t", c), "");
    return c;
}
void call(standin::prepared_call &c) { c.fn(c.arg, &c.args); }

// An axis of two joints on a gantry block, with a plant: each joint's
// feedback is its last command and its switch is made at or beyond `at` in
// the search direction.
struct axis {
    std::string name;
    double at[2];
    int dir;
    double *position_cmd, *pos_cmd[2], *pos_fb[2], *offset[2];
    uint8_t *home_sw[2], *home;
    standin::prepared_call read, write;

    void bind() {
        position_cmd = cell<double>(name + ".position-cmd");
        home = cell<uint8_t>(name + ".home");
        for (int i = 0; i < 2; ++i) {
            std::string j = name + ".joint.0" + std::to_string(i);
            pos_cmd[i] = cell<double>(j + ".pos-cmd");
            pos_fb[i] = cell<double>(j + ".pos-fb");
            offset[i] = cell<double>(j + ".offset");
            home_sw[i] = cell<uint8_t>(j + ".home");
        }
        read = prepared(name + ".read");
        write = prepared(name + ".write");
    }
    bool made(int i, double p) const { return dir > 0 ? p >= at[i] : p <= at[i]; }
    void plant() {
        for (int i = 0; i < 2; ++i) {
            double p = take(pos_cmd[i]);
            put(pos_fb[i], p);
            put<uint8_t>(home_sw[i], made(i, p));
        }
    }
    std::vector<double> outputs() const {
        return {take(pos_cmd[0]), take(pos_cmd[1]), take(offset[0]), take(offset[1]), double(take(home))};
    }
};

// The command of period k: a search of 700 periods toward the switches, then
// back the other way.
double command(int k, int dir) {
    const double step = 1.0 / 64;
    return k <= 700 ? dir * k * step : dir * (1400 - k) * step;
}

class two_threads : public platform_test {
  protected:
    axis make_axis(const std::string &module, const std::string &name, int dir) {
        instance(module, name, {"pincount=2"});
        set(name + ".search-vel", dir > 0 ? "1" : "-1");
        if (module == "tandem_axis_squaring") {
            set(name + ".homing", "1");
            set(name + ".joint.00.home-offset", "0.25");
            set(name + ".joint.01.home-offset", "0.5");
        }
        axis a{name, {10.0 * dir, 10.5 * dir}, dir, {}, {}, {}, {}, {}, {}, {}, {}};
        a.bind();
        return a;
    }

    // Period by period on this thread: command, read, write, plant.
    std::vector<std::vector<double>> one_thread(axis &a, int periods) {
        std::vector<std::vector<double>> trace;
        for (int k = 1; k <= periods; ++k) {
            put(a.position_cmd, command(k, a.dir));
            call(a.read);
            call(a.write);
            trace.push_back(a.outputs());
            a.plant();
        }
        return trace;
    }

    // The same periods with read on one OS thread and write on another,
    // handing over in turn.
    std::vector<std::vector<double>> lockstep(axis &a, int periods) {
        std::vector<std::vector<double>> trace;
        std::atomic<int> turn{0}; // 1: read's turn, 2: write's turn, 3: done
        std::thread reader([&] {
            for (;;) {
                int t;
                while ((t = turn.load()) != 1 && t != 3) std::this_thread::yield();
                if (t == 3) return;
                call(a.read);
                turn.store(2);
            }
        });
        for (int k = 1; k <= periods; ++k) {
            put(a.position_cmd, command(k, a.dir));
            turn.store(1);
            while (turn.load() != 2) std::this_thread::yield();
            call(a.write);
            trace.push_back(a.outputs());
            a.plant();
        }
        turn.store(3);
        reader.join();
        return trace;
    }
};

TEST_F(two_threads, gantry_and_tandem_in_lockstep_match_one_thread) {
    for (auto module : {"gantry", "tandem_axis_squaring"}) {
        for (int dir : {1, -1}) {
            SCOPED_TRACE(std::string(module) + (dir > 0 ? " up" : " down"));
            std::string tag = std::string(module).substr(0, 3) + (dir > 0 ? "u" : "d");
            axis one = make_axis(module, tag + "1", dir);
            axis two = make_axis(module, tag + "2", dir);
            auto expected = one_thread(one, 1400);
            auto got = lockstep(two, 1400);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], expected[k]) << "period " << k + 1;
            // the sequence did square the axis: the joints stand 0.5 apart on
            // the way in
            EXPECT_EQ(expected[699][1] - expected[699][0], 0.5 * dir);
        }
    }
}

// Running freely, the write thread sees the read thread's home output late or
// early; the gantry still ends squared exactly: a stale home only lets both
// joints on their switches move together.
TEST_F(two_threads, gantry_running_freely_ends_squared) {
    axis a = make_axis("gantry", "g", 1);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load(std::memory_order_relaxed)) call(a.read);
    });
    for (int k = 1; k <= 700; ++k) {
        put(a.position_cmd, command(k, 1));
        call(a.write);
        a.plant();
    }
    done.store(true);
    reader.join();
    call(a.read);
    call(a.write);
    EXPECT_TRUE(take(a.home));
    EXPECT_EQ(take(a.pos_cmd[1]) - take(a.pos_cmd[0]), 0.5);
    EXPECT_EQ(take(a.offset[0]) - take(a.offset[1]), 0.5);
    EXPECT_GE(take(a.pos_cmd[0]), 10.0);
    EXPECT_GE(take(a.pos_cmd[1]), 10.5);
}

// The tandem block searching freely: every joint ends on its switch and the
// axis reports home.
TEST_F(two_threads, tandem_running_freely_ends_home_on_the_switches) {
    axis a = make_axis("tandem_axis_squaring", "q", -1);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load(std::memory_order_relaxed)) call(a.read);
    });
    int k = 1;
    for (; k <= 5000 && !take(a.home); ++k) {
        put(a.position_cmd, -k / 64.0);
        call(a.write);
        a.plant();
    }
    done.store(true);
    reader.join();
    call(a.read);
    EXPECT_TRUE(take(a.home)) << "after " << k << " periods";
    EXPECT_LE(take(a.pos_fb[0]), -10.0);
    EXPECT_LE(take(a.pos_fb[1]), -10.5);
}

// Command echo: the feedback is always a command that was given (never a
// torn mixture of two), never runs backward, and catches up at the end.
TEST_F(two_threads, command_echo_hands_whole_values_across) {
    instance("command_echo_axis", "e");
    double *cmd = cell<double>("e.position-cmd");
    double *fb = cell<double>("e.position-fb");
    auto read = prepared("e.read"), write = prepared("e.write");
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load(std::memory_order_relaxed)) call(read);
    });
    // commands whose two 32-bit halves both change from one to the next
    auto value = [](int k) { return k * 1.0000000001 + 1e9; };
    double last = 0.0;
    int k = 1;
    for (; k <= 20000; ++k) {
        put(cmd, value(k));
        call(write);
        const double v = take(fb);
        if (v != 0.0) {
            const double n = std::round((v - 1e9) / 1.0000000001);
            ASSERT_EQ(v, value(int(n))) << "period " << k;
            ASSERT_LE(n, k);
            ASSERT_GE(v, last);
            last = v;
        }
    }
    done.store(true);
    reader.join();
    call(read);
    call(write);
    EXPECT_EQ(take(fb), value(20000));
}

// make-pulses and update-speed on two threads: at the maximum speed the
// increment is the same whichever period the constants come from, so after
// update-speed has run once, n make-pulses calls make exactly n - 1 counts.
TEST_F(two_threads, quadrature_source_across_two_threads) {
    ASSERT_EQ(standin::load("quadrature_source", {"num_chan=2"}), "");
    standin::set_float("quadrature-source.0.speed", 50.0);
    standin::set_float("quadrature-source.1.speed", -80.0);
    int32_t *raw0 = cell<int32_t>("quadrature-source.0.rawcounts");
    int32_t *raw1 = cell<int32_t>("quadrature-source.1.rawcounts");
    // legacy functs: call_funct hands them the period of thread t
    std::atomic<int> updates{0};
    std::atomic<bool> done{false};
    std::thread updater([&] {
        while (!done.load(std::memory_order_relaxed)) {
            EXPECT_EQ(standin::call_funct("quadrature-source.update-speed", "t"), "");
            updates.fetch_add(1);
        }
    });
    while (updates.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(standin::call_funct("quadrature-source.make-pulses", "t"), "");
    done.store(true);
    updater.join();
    EXPECT_EQ(take(raw0), 2999);
    EXPECT_EQ(take(raw1), -3000);
}

} // namespace
