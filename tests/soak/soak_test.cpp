// Soak: every module file of the module directory loaded into one host, two
// instances of each instantiable block (a pincount block at its default and at
// its maximum), adversarial values written to every input and io pin before
// each period, every thread funct called on threads of several periods (1 ns,
// odd and very long ones among them), then everything deleted and unloaded.
//
// Each funct must return 0 and write nothing of HAL shared memory outside its
// own instance record, its halg_malloc blocks and its pins' cells. Crashes,
// hangs and sanitizer reports end the run. The seed is printed first; the
// environment variables SOAK_SEED and SOAK_ROUNDS repeat or lengthen a run.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "standin/platform.hpp"

namespace {

// Modules the soak never loads, because their job is to crash, stall or touch
// hardware. Names here need not exist in the module directory.
const std::set<std::string> never_run{
    "die",            // ends its process on purpose
    "stall_injector", // delays its thread on purpose
    "soc_pin_bank",   // maps the SoC's GPIO registers through /dev/mem
    "lpt_detect",     // probes parallel-port hardware
};

struct thread_def {
    const char *name;
    int32_t period_ns;
};
const thread_def soak_threads[] = {{"soak-1ns", 1},         {"soak-7ns", 7},       {"soak-999ns", 999},
                                   {"soak-33331ns", 33331}, {"soak-1ms", 1000000}, {"soak-999999937ns", 999999937},
                                   {"soak-max", INT32_MAX}};
constexpr long rounds_per_assignment = 16; // periods before functs move to other threads

uint64_t env_number(const char *name, uint64_t fallback) {
    const char *v = getenv(name);
    return v && *v ? strtoull(v, nullptr, 0) : fallback;
}

// ---- adversarial values ----------------------------------------------------------

template <class T> T bits_of(uint64_t r) {
    T v;
    memcpy(&v, &r, sizeof v);
    return v;
}

double float_value(std::mt19937_64 &rng) {
    static const double special[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 0.0, -0.0, std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), DBL_MIN - std::numeric_limits<double>::denorm_min(), DBL_MIN,
        -DBL_MIN, DBL_MAX, -DBL_MAX, 1.0, -1.0, 0.5, 1e300, -1e300, 1e-300, 2147483648.0, -2147483649.0,
        4294967296.0, 9223372036854775808.0, -9223372036854775808.0, 18446744073709551616.0, 1e-9, 1e9};
    switch (rng() % 4) {
    case 0:
    case 1: return special[rng() % std::size(special)];
    case 2: return bits_of<double>(rng()); // any bit pattern, NaN payloads included
    default: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    }
}

template <class T> T int_value(std::mt19937_64 &rng) {
    using L = std::numeric_limits<T>;
    const T special[] = {L::min(), static_cast<T>(L::min() + 1), static_cast<T>(-1), 0, 1, 2, 7,
                         static_cast<T>(L::max() - 1), L::max(), static_cast<T>(L::max() / 2 + 1)};
    switch (rng() % 3) {
    case 0: return special[rng() % std::size(special)];
    case 1: return bits_of<T>(rng());
    default: return static_cast<T>(static_cast<int64_t>(rng() % 2001) - 1000);
    }
}

// A bit cell is one byte: besides 0 and 1 it gets any other byte.
uint8_t bit_value(std::mt19937_64 &rng) {
    const uint64_t r = rng();
    return r % 4 == 0 ? static_cast<uint8_t>(r >> 8) : static_cast<uint8_t>(r % 2);
}

struct input_cell {
    std::string pin;
    int type;
    void *cell;
};

void write_adversarial(const input_cell &c, std::mt19937_64 &rng) {
    switch (c.type) {
    case HAL_BIT: *static_cast<uint8_t *>(c.cell) = bit_value(rng); break;
    case HAL_FLOAT: { double v = float_value(rng); memcpy(c.cell, &v, sizeof v); break; }
    case HAL_S32: *static_cast<int32_t *>(c.cell) = int_value<int32_t>(rng); break;
    case HAL_U32: *static_cast<uint32_t *>(c.cell) = int_value<uint32_t>(rng); break;
    case HAL_S64: *static_cast<int64_t *>(c.cell) = int_value<int64_t>(rng); break;
    case HAL_U64: *static_cast<uint64_t *>(c.cell) = int_value<uint64_t>(rng); break;
    }
}

// ---- hang report ------------------------------------------------------------------

// What runs now, for the report of a run that stops making progress.
char running[160] = "setting up";

void on_alarm(int) {
    static const char head[] = "soak: no progress within the time allowed for one period, in ";
    ssize_t ignored = write(2, head, sizeof head - 1);
    ignored = write(2, running, strnlen(running, sizeof running));
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(3);
}

// ---- the run ----------------------------------------------------------------------

struct funct_entry {
    std::string name;
    std::vector<std::pair<uint32_t, uint32_t>> writable;
};

std::vector<std::string> module_files(const std::string &dir) {
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".so") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Offset in HAL shared memory of a pin's current value cell.
void *cell_of(const standin::pin_info &p) {
    auto *d = reinterpret_cast<pin_descriptor *>(hal_shmem_base + p.handle);
    return hal_shmem_base + d->data_ptr;
}

TEST(soak, every_module_survives_adversarial_pins) {
    const uint64_t seed = env_number("SOAK_SEED", std::random_device{}() | uint64_t(std::random_device{}()) << 32);
    const long rounds = static_cast<long>(env_number("SOAK_ROUNDS", 1000));
    printf("soak: seed %" PRIu64 " (SOAK_SEED=%" PRIu64 " repeats this run), %ld periods\n", seed, seed, rounds);
    fflush(stdout);
    std::mt19937_64 rng(seed);
    signal(SIGALRM, on_alarm);

    standin::reset();
    standin::set_module_dir(MODULE_DIR);
    // The blocks' own messages (a message printer, a thread stop) would fill
    // the output; only the soak's own report is printed.
    rtapi_set_msg_level(0);
    for (const auto &t : soak_threads) ASSERT_EQ(standin::new_thread(t.name, t.period_ns), "");

    // Load every module and make its instances.
    int loaded = 0, made = 0;
    std::vector<std::string> names;
    for (const auto &m : module_files(MODULE_DIR)) {
        if (never_run.count(m)) continue;
        snprintf(running, sizeof running, "loading %s", m.c_str());
        alarm(120);
        const std::string err = standin::load(m);
        if (!err.empty()) {
            printf("soak: %s not loaded: %s\n", m.c_str(), err.c_str());
            continue;
        }
        ++loaded;
        names.push_back(m);
        if (!standin::component_exists(m)) continue;
        const bool has_pincount = standin::symbol(m, "rtapi_instinfo_type_pincount") != nullptr;
        for (int k = 0; k < 2; ++k) {
            std::vector<std::string> params;
            if (k == 1 && has_pincount) params.push_back("pincount=1000000");
            const std::string inst = m + (k ? ".b" : ".a");
            int result = 0;
            const std::string e = standin::new_instance(m, inst, params, &result);
            if (e.find("makes no instances") != std::string::npos) break;
            EXPECT_EQ(e, "") << m;
            made += e.empty();
        }
    }

    // The input and io cells, and every thread funct with what it may write.
    std::vector<input_cell> inputs;
    for (const auto &p : standin::pins())
        if (p.dir != HAL_OUT && p.signal.empty()) inputs.push_back(input_cell{p.name, p.type, cell_of(p)});
    std::vector<funct_entry> functs;
    for (const auto &f : standin::functs()) {
        const std::string e = standin::add_funct(f, soak_threads[0].name);
        if (e.find("user funct") != std::string::npos) continue;
        ASSERT_EQ(e, "") << f;
        functs.push_back(funct_entry{f, standin::funct_writable(f)});
    }
    printf("soak: %d modules loaded, %d instances, %zu functs, %zu input and io pins, %zu bytes of HAL memory\n",
           loaded, made, functs.size(), inputs.size(), standin::segment_used());
    fflush(stdout);

    // Each period: new inputs, then every funct once, each checked for writes
    // outside its own memory against a copy of HAL memory.
    std::vector<char> before;
    int outside = 0, nonzero = 0;
    const size_t nthreads = std::size(soak_threads);
    for (long r = 0; r < rounds; ++r) {
        for (const auto &c : inputs)
            if (rng() % 4) write_adversarial(c, rng);
        const size_t used = standin::segment_used();
        before.assign(hal_shmem_base, hal_shmem_base + used);
        standin::start_threads();
        alarm(120);
        for (size_t i = 0; i < functs.size(); ++i) {
            const auto &f = functs[i];
            const thread_def &t = soak_threads[(i + static_cast<size_t>(r / rounds_per_assignment)) % nthreads];
            snprintf(running, sizeof running, "period %ld, funct %s on thread %s", r, f.name.c_str(), t.name);
            int result = 0;
            ASSERT_EQ(standin::call_funct(f.name, t.name, {}, &result), "");
            if (result != 0 && nonzero++ < 20)
                ADD_FAILURE() << f.name << " returned " << result << " in period " << r << " on " << t.name;
            for (const auto &[from, to] : f.writable) memcpy(before.data() + from, hal_shmem_base + from, to - from);
            if (memcmp(before.data(), hal_shmem_base, used) != 0) {
                size_t at = 0;
                while (before[at] == hal_shmem_base[at]) ++at;
                if (outside++ < 20)
                    ADD_FAILURE() << f.name << " wrote byte " << at << " of HAL memory, outside its own, in period "
                                  << r << " on " << t.name;
                before.assign(hal_shmem_base, hal_shmem_base + used);
            }
        }
        standin::clear_log();
    }

    // Everything deleted and unloaded; every argument copy handed back.
    snprintf(running, sizeof running, "deleting instances");
    alarm(120);
    for (const auto &in : standin::instances()) EXPECT_EQ(standin::delete_instance(in), "") << in;
    for (auto it = names.rbegin(); it != names.rend(); ++it) EXPECT_EQ(standin::unload(*it), "") << *it;
    EXPECT_EQ(standin::live_argv_copies(), 0);
    alarm(0);
    standin::reset();
    printf("soak: seed %" PRIu64 " done\n", seed);
}

} // namespace
