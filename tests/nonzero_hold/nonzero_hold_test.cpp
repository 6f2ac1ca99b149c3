// nonzero_holdv2 against the stand-in client libraries. In-process: the
// start-up, the copy step and every failure of registration, pin block and
// pins. As a process: a test plays another HAL user, finding the program's
// pins by name in the HAL segment, setting value and reading out while the
// program runs, and killing it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"
#include "nonzero_hold.hpp"
#include "standin/hal_segment.hpp"

namespace {

using namespace standin::client;

// An instance number of this process alone (above the runtime's 0 to 255).
int instance() { return 256 + static_cast<int>(getpid()); }

std::string hal_object_name() {
    char buf[64];
    snprintf(buf, sizeof buf, "/hal-%d-%8.8x", instance(), (static_cast<uint32_t>(instance()) << 24) | 0x414c32u);
    return buf;
}

bool segment_exists() {
    struct stat st;
    return stat(("/dev/shm" + hal_object_name()).c_str(), &st) == 0;
}

uint64_t bits_of(double v) {
    uint64_t b;
    memcpy(&b, &v, sizeof b);
    return b;
}

std::string hex_bits(double v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits_of(v)));
    return buf;
}

// What another process sees of the HAL segment: entries and value cells
// found by name through the documented layout.
struct segment_view {
    hal_segment_header *h = nullptr;

    const hal_object_entry *object(const std::string &name) const {
        for (const auto &o : h->objects)
            if (o.kind != hal_object_free && name == o.name) return &o;
        return nullptr;
    }
    const hal_component_entry *component(const std::string &name) const {
        for (const auto &c : h->components)
            if (c.id != 0 && name == c.name) return &c;
        return nullptr;
    }
    int pin_count() const {
        int n = 0;
        for (const auto &o : h->objects) n += o.kind == hal_object_pin;
        return n;
    }
    uint64_t *cell(const std::string &pin) const {
        const hal_object_entry *o = object(pin);
        if (!o) return nullptr;
        auto *d = reinterpret_cast<const pin_descriptor *>(reinterpret_cast<char *>(h) + o->offset);
        return reinterpret_cast<uint64_t *>(reinterpret_cast<char *>(h) + d->data_ptr);
    }
    double get(const std::string &pin) const {
        uint64_t b = __atomic_load_n(cell(pin), __ATOMIC_SEQ_CST);
        double v;
        memcpy(&v, &b, sizeof v);
        return v;
    }
    void set(const std::string &pin, double v) const { __atomic_store_n(cell(pin), bits_of(v), __ATOMIC_SEQ_CST); }
};

// ---- in-process ------------------------------------------------------------------

class hold_in_process : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("RTAPI_INSTANCE", std::to_string(instance()).c_str(), 1); }
    void SetUp() override { unsetenv("STANDIN_HAL_FAIL"); }
    void TearDown() override {
        unsetenv("STANDIN_HAL_FAIL");
        for (int id : registered) halg_exit(1, id);
        shm_unlink(hal_object_name().c_str());
        free(out_buf);
        free(err_buf);
    }

    // Another component of the instance, registered by the test; it keeps
    // the segment alive for inspection.
    int peer(const std::string &name) {
        int id = hal_xinit(TYPE_USER, 0, 0, nullptr, nullptr, name.c_str());
        EXPECT_GT(id, 0);
        registered.push_back(id);
        return id;
    }
    segment_view view() const { return {reinterpret_cast<hal_segment_header *>(hal_shmem_base)}; }

    int start() {
        free(out_buf);
        free(err_buf);
        FILE *out = open_memstream(&out_buf, &out_len);
        FILE *err = open_memstream(&err_buf, &err_len);
        int status = nonzero_hold::start(c, out, err);
        fclose(out);
        fclose(err);
        if (status == 0) registered.push_back(c.comp_id);
        return status;
    }
    std::string out() const { return std::string(out_buf, out_len); }
    std::string err() const { return std::string(err_buf, err_len); }

    nonzero_hold::component c;
    std::vector<int> registered;
    char *out_buf = nullptr, *err_buf = nullptr;
    size_t out_len = 0, err_len = 0;
};

TEST_F(hold_in_process, registers_makes_both_pins_and_reports) {
    for (int i = 1; i <= 6; ++i) peer("peer" + std::to_string(i));
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(out(), "Component \"nonzero_holdv2\" registered and ready\ncomp_ID = 7\n\n");
    EXPECT_EQ(err(), "");

    segment_view v = view();
    const hal_component_entry *comp = v.component("nonzero_holdv2");
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->id, 7);
    EXPECT_EQ(comp->kind, TYPE_USER);
    EXPECT_EQ(comp->ready, 1);

    // out first, then value; both float, owned by the component, at 0.0.
    const hal_object_entry *out_pin = v.object("nonzero_holdv2.out");
    const hal_object_entry *value_pin = v.object("nonzero_holdv2.value");
    ASSERT_NE(out_pin, nullptr);
    ASSERT_NE(value_pin, nullptr);
    EXPECT_LT(out_pin, value_pin);
    EXPECT_EQ(out_pin->type, HAL_FLOAT);
    EXPECT_EQ(out_pin->dir, HAL_OUT);
    EXPECT_EQ(out_pin->owner, 7);
    EXPECT_EQ(value_pin->type, HAL_FLOAT);
    EXPECT_EQ(value_pin->dir, HAL_IN);
    EXPECT_EQ(value_pin->owner, 7);
    EXPECT_EQ(v.pin_count(), 2);
    EXPECT_EQ(bits_of(v.get("nonzero_holdv2.out")), 0u);
    EXPECT_EQ(bits_of(v.get("nonzero_holdv2.value")), 0u);

    // The handles sit in a block of HAL shared memory.
    auto *block = reinterpret_cast<char *>(c.pins);
    EXPECT_GE(block, hal_shmem_base);
    EXPECT_LE(block + sizeof(nonzero_hold::hold_pins), hal_shmem_base + v.h->size);
    EXPECT_EQ(c.pins->out, out_pin->offset);
    EXPECT_EQ(c.pins->value, value_pin->offset);
}

TEST_F(hold_in_process, out_follows_value_only_when_it_is_not_zero) {
    ASSERT_EQ(start(), 0);
    segment_view v = view();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct {
        double value;
        double out;
    } steps[] = {
        {-0.0, 0.0}, // out keeps its +0.0
        {3.5, 3.5},   {0.0, 3.5},   {-0.0, 3.5}, {nan, nan},   {0.0, nan},
        {-2.25, -2.25}, {inf, inf}, {tiny, tiny}, {-0.0, tiny},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE("value " + hex_bits(s.value));
        v.set("nonzero_holdv2.value", s.value);
        nonzero_hold::copy_nonzero(*c.pins);
        EXPECT_EQ(hex_bits(v.get("nonzero_holdv2.out")), hex_bits(s.out));
        EXPECT_EQ(hex_bits(v.get("nonzero_holdv2.value")), hex_bits(s.value));
    }
}

// A failure while starting: the message, the status, and what is left of the
// component in the HAL (nothing).
struct start_failure {
    const char *inject; // STANDIN_HAL_FAIL
    int status;         // as the process ends
    const char *err;
};

const start_failure start_failures[] = {
    {"hal_xinit:0:-22", 255, "nonzero_holdv2: ERROR: could not register the component (HAL error -22)\n"},
    {"halg_malloc", 1, "nonzero_holdv2: ERROR: could not allocate the pin block (HAL error -12)\n"},
    {"halx_pin_float_newf", 1, "nonzero_holdv2: ERROR: could not create pin nonzero_holdv2.out (HAL error -12)\n"},
    {"halx_pin_float_newf:1:-17", 1,
     "nonzero_holdv2: ERROR: could not create pin nonzero_holdv2.value (HAL error -17)\n"},
    // A zero handle with no error number set still stops the start.
    {"halx_pin_float_newf:1:0", 1, "nonzero_holdv2: ERROR: could not create pin nonzero_holdv2.value (HAL error 0)\n"},
};

TEST_F(hold_in_process, a_failed_start_leaves_nothing_registered) {
    peer("keeps_the_segment");
    for (const auto &f : start_failures) {
        SCOPED_TRACE(f.inject);
        setenv("STANDIN_HAL_FAIL", f.inject, 1);
        c = {};
        const uint32_t heap_before = view().h->heap_top;
        EXPECT_EQ(start() & 0xff, f.status);
        EXPECT_EQ(out(), "");
        EXPECT_EQ(err(), f.err);
        EXPECT_EQ(view().component("nonzero_holdv2"), nullptr);
        EXPECT_EQ(view().pin_count(), 0);
        if (f.status == 255) {
            EXPECT_EQ(view().h->heap_top, heap_before); // nothing allocated after a refused registration
        }
        unsetenv("STANDIN_HAL_FAIL");
    }
}

// ---- as a process ------------------------------------------------------------------

class hold_process : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("RTAPI_INSTANCE", std::to_string(instance()).c_str(), 1); }
    void SetUp() override { unsetenv("STANDIN_HAL_FAIL"); }
    void TearDown() override {
        unsetenv("STANDIN_HAL_FAIL");
        if (mapped) munmap(mapped, hal_segment_size);
        shm_unlink(hal_object_name().c_str());
    }
    // Maps the program's HAL segment as another process does.
    segment_view attach() {
        int fd = shm_open(hal_object_name().c_str(), O_RDWR, 0);
        if (fd < 0) return {};
        void *p = mmap(nullptr, hal_segment_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED) return {};
        mapped = p;
        return {static_cast<hal_segment_header *>(p)};
    }
    void *mapped = nullptr;
};

TEST_F(hold_process, holds_the_last_non_zero_value_until_killed) {
    testing_support::process program({NONZERO_HOLD, "ignored", "-h"});
    ASSERT_GT(program.id(), 0);
    const std::string report = "Component \"nonzero_holdv2\" registered and ready\ncomp_ID = 1\n\n";
    ASSERT_TRUE(program.wait_for_output(report)) << program.err();
    ASSERT_EQ(program.out(), report);

    segment_view v = attach();
    ASSERT_NE(v.h, nullptr);
    const hal_component_entry *comp = v.component("nonzero_holdv2");
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->ready, 1);
    ASSERT_NE(v.cell("nonzero_holdv2.out"), nullptr);
    ASSERT_NE(v.cell("nonzero_holdv2.value"), nullptr);
    EXPECT_EQ(v.get("nonzero_holdv2.out"), 0.0);

    v.set("nonzero_holdv2.value", 3.5);
    EXPECT_TRUE(program.wait_until([&] { return v.get("nonzero_holdv2.out") == 3.5; }));

    // Zero of either sign leaves out alone; let several passes go by.
    v.set("nonzero_holdv2.value", 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    v.set("nonzero_holdv2.value", -0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(hex_bits(v.get("nonzero_holdv2.out")), hex_bits(3.5));

    v.set("nonzero_holdv2.value", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(program.wait_until([&] { return std::isnan(v.get("nonzero_holdv2.out")); }));
    v.set("nonzero_holdv2.value", -7.0);
    EXPECT_TRUE(program.wait_until([&] { return v.get("nonzero_holdv2.out") == -7.0; }));

    // No handler: the signal ends it, and the component stays registered.
    program.signal(SIGTERM);
    EXPECT_EQ(program.end_signal(), SIGTERM);
    EXPECT_NE(v.component("nonzero_holdv2"), nullptr);
    EXPECT_EQ(program.err(), "");
}

TEST_F(hold_process, a_failed_start_exits_with_a_message_and_leaves_nothing) {
    for (const auto &f : start_failures) {
        SCOPED_TRACE(f.inject);
        testing_support::process program({NONZERO_HOLD}, {std::string("STANDIN_HAL_FAIL=") + f.inject});
        EXPECT_EQ(program.wait(), f.status);
        EXPECT_EQ(program.out(), "");
        EXPECT_EQ(program.err(), f.err);
        // The component was the segment's only one: with it gone, so is the segment.
        EXPECT_FALSE(segment_exists());
        shm_unlink(hal_object_name().c_str());
    }
}

} // namespace
