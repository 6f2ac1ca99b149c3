// Timing diagnostics: jitter_histogram and cycle_jitter_meter, both builds,
// driven call by call by the stand-in's hand-stepped clock on a 1 ms thread.
#include <climits>
#include <cstdint>

#include "fixture.hpp"

using namespace testing_support;

namespace {

constexpr int64_t P = 1000000; // the fixture thread's period, ns
constexpr int64_t start_time = 10000000000;

TEST(hand_clock, is_set_and_stepped_by_hand_until_given_back_to_the_os) {
    standin::reset();
    standin::set_time(start_time);
    EXPECT_EQ(rtapi_get_time(), start_time);
    EXPECT_EQ(rtapi_get_time(), start_time);
    standin::advance_time(-5);
    EXPECT_EQ(rtapi_get_time(), start_time - 5);
    standin::set_time(0);
    EXPECT_EQ(rtapi_get_time(), 0);
    standin::set_time(-1);
    const int64_t a = rtapi_get_time(), b = rtapi_get_time();
    EXPECT_GT(a, 0);
    EXPECT_LE(a, b);
    standin::set_time(7);
    standin::reset();
    EXPECT_NE(rtapi_get_time(), 7) << "reset gives the clock back";
}

class timing : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        standin::set_time(start_time);
    }
    // Moves the clock on by `gap` ns and lets the thread call the funct.
    void call_after(int64_t gap) {
        standin::advance_time(gap);
        run();
    }
    bool accessor() const { return GetParam().ends_with("v2"); }
};

// ---- jitter_histogram -------------------------------------------------------------

class jitter : public timing {
  protected:
    void make(int32_t binsize, int32_t maxbin = 1000) {
        instance(GetParam(), "h");
        standin::set_s32("h.nsbinsize", binsize);
        standin::set_s32("h.maxbinnumber", maxbin);
        call_after(P); // the first call clears
        EXPECT_TRUE(holds("h.latency", "0"));
    }
    // One call `gap` ns after the previous one, showing bin `index`.
    struct shown {
        int32_t latency, p, n, pextra, nextra;
    };
    shown call(int64_t gap, int32_t index) {
        standin::set_s32("h.index", index);
        call_after(gap);
        EXPECT_EQ(standin::get_s32("h.check"), index);
        return {standin::get_s32("h.latency"), standin::get_s32("h.pbinvalue"), standin::get_s32("h.nbinvalue"),
                standin::get_s32("h.pextra"), standin::get_s32("h.nextra")};
    }
};

TEST_P(jitter, each_call_lands_in_the_bin_of_its_deviation) {
    make(1000);
    struct c {
        int64_t gap;
        int32_t index;
        shown want;
    };
    int n = 0;
    for (const c &k : std::vector<c>{
             {P + 2500, 2, {2500, 1, 0, 0, 0}},      // 2.5 us late: late bin 2
             {P - 2500, 2, {-2500, 1, 1, 0, 0}},     // 2.5 us early: early bin 2
             {P + 999, 0, {999, 1, 0, 0, 0}},        // less than a bin either way: late bin 0
             {P - 999, 0, {-999, 2, 0, 0, 0}},       // ... and early bin 0 is never counted
             {P, 0, {0, 3, 0, 0, 0}},                // on time
             {P + 1000000, 1000, {1000000, 1, 0, 0, 0}}, // the last bin
             {P + 1001000, 1000, {1001000, 1, 0, 1, 0}}, // beyond it
             {P - 1001999, 1000, {-1001999, 1, 0, 1, 1}},
             {P - 1000999, 1000, {-1000999, 1, 1, 1, 1}},
         }) {
        SCOPED_TRACE("call " + std::to_string(++n));
        shown s = call(k.gap, k.index);
        EXPECT_EQ(s.latency, k.want.latency);
        EXPECT_EQ(s.p, k.want.p);
        EXPECT_EQ(s.n, k.want.n);
        EXPECT_EQ(s.pextra, k.want.pextra);
        EXPECT_EQ(s.nextra, k.want.nextra);
    }
}

// A reader walks index over the bins in use; its own calls come 20 us late
// with 10 bins of 1 us, so they only add to pextra.
TEST_P(jitter, the_whole_histogram_is_read_bin_by_bin) {
    make(1000, 10);
    for (int64_t d : {2500, -2500, 999, -999, 0, 15000, -10999, -11000, 10999, 2000}) call_after(P + d);
    const int32_t late[11] = {3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1};
    const int32_t early[11] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int32_t i = 0; i <= 11; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        shown s = call(P + 20000, i);
        EXPECT_EQ(s.p, i <= 10 ? late[i] : -1);
        EXPECT_EQ(s.n, i <= 10 ? early[i] : -1);
        EXPECT_EQ(s.pextra, 1 + (i + 1));
        EXPECT_EQ(s.nextra, 1);
    }
    shown s = call(P, -1);
    EXPECT_EQ(s.p, -1);
    EXPECT_EQ(s.n, -1);
}

// Reset, a bin size of 0 and a new bin limit clear the histogram (bins,
// latency and the extra counts) instead of counting; reset and a bin size of
// 0 for as long as they last.
TEST_P(jitter, clearing_instead_of_counting) {
    struct c {
        std::string pin, on, off;
    };
    for (const c &k : std::vector<c>{{"h.reset", "1", "0"}, {"h.nsbinsize", "0", "1000"},
                                     {"h.maxbinnumber", "5", "5"}}) {
        SCOPED_TRACE(k.pin);
        standin::reset();
        SetUp();
        make(1000, 10);
        call(P + 2500, 2);
        call(P + 50000, 2); // an extra
        set(k.pin, k.on);
        for (int i = 0; i < 3; ++i) {
            shown s = call(P + 2500, 2);
            EXPECT_EQ(s.latency, 0);
            EXPECT_EQ(s.p, 0);
            EXPECT_EQ(s.pextra, 0);
            if (k.pin == "h.maxbinnumber") break; // only the call that sees the new limit clears
        }
        set(k.pin, k.off);
        shown s = call(P + 2500, 2);
        EXPECT_EQ(s.latency, 2500);
        EXPECT_EQ(s.p, 1);
    }
}

TEST_P(jitter, a_negative_bin_size_swaps_the_sides) {
    make(-1000);
    EXPECT_EQ(call(P + 2500, 2).n, 1);
    EXPECT_EQ(call(P - 2500, 2).p, 1);
}

// Only the low 32 bits of the two times take part; the most negative
// deviation over a bin size of -1 is a late call beyond every bin, not an
// overflow.
TEST_P(jitter, the_deviation_is_taken_modulo_two_to_the_32) {
    make(1000);
    shown s = call((int64_t(1) << 32) + P + 500, 0);
    EXPECT_EQ(s.latency, 500);
    EXPECT_EQ(s.p, 1);
    s = call(P + (int64_t(1) << 31), 0);
    EXPECT_EQ(s.latency, INT32_MIN);
    EXPECT_EQ(s.nextra, 1);
    standin::set_s32("h.nsbinsize", -1);
    s = call(P + (int64_t(1) << 31), 0);
    EXPECT_EQ(s.latency, INT32_MIN);
    EXPECT_EQ(s.pextra, 1);
    EXPECT_EQ(s.nextra, 1);
}

// The record holds bins 0 to 1000: a larger maxbinnumber uses 1000; a
// negative one leaves no bin in use, so every call is an extra.
TEST_P(jitter, the_bin_limit_stays_within_the_record) {
    make(1000, 5000);
    EXPECT_EQ(call(P + 1000000, 1000).p, 1);
    shown s = call(P + 1001000, 1001);
    EXPECT_EQ(s.pextra, 1);
    EXPECT_EQ(s.p, -1);
    EXPECT_EQ(s.n, -1);
    for (int32_t limit : {-3, INT32_MIN}) {
        standin::set_s32("h.maxbinnumber", limit);
        call(P, 0); // the new limit clears
        s = call(P, 0);
        EXPECT_EQ(s.pextra, 1) << limit;
        s = call(P - 1000, 0);
        EXPECT_EQ(s.nextra, 1) << limit;
        EXPECT_EQ(s.p, -1);
        EXPECT_EQ(s.n, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(both, jitter, ::testing::ValuesIn(both_builds("jitter_histogram")));

// ---- cycle_jitter_meter -------------------------------------------------------------

// The meter's own state after its seven pin fields, as the test reads it.
template <class Field> struct meter_state {
    Field pins[7];
    int64_t last_time;
    int32_t first_sample;
    int32_t late_count;
};

struct meter_view {
    int32_t out, err, min, max, jitter, avgerr;
    bool operator==(const meter_view &) const = default;
};

void PrintTo(const meter_view &s, std::ostream *os) {
    *os << "out " << s.out << " err " << s.err << " min " << s.min << " max " << s.max << " jitter " << s.jitter
        << " avgerr " << s.avgerr;
}

class meter : public timing {
  protected:
    void make() { instance(GetParam(), "m"); }
    int32_t &late_count() {
        void *r = standin::instance_record("m");
        return accessor() ? static_cast<meter_state<uint32_t> *>(r)->late_count
                          : static_cast<meter_state<void *> *>(r)->late_count;
    }
    using shown = meter_view;
    shown call(int64_t gap) {
        call_after(gap);
        return {standin::get_s32("m.out"), standin::get_s32("m.err"), standin::get_s32("m.min"),
                standin::get_s32("m.max"), standin::get_s32("m.jitter"), standin::get_s32("m.avgerr")};
    }
};

TEST_P(meter, a_late_and_an_early_call) {
    make();
    const int32_t armed_at = static_cast<int32_t>(static_cast<uint32_t>(start_time + P));
    struct c {
        int64_t gap;
        meter_view want;
    };
    int n = 0;
    for (const c &k : std::vector<c>{
             {P, {armed_at, 0, 0, 0, 0, 0}},                        // only stores the time
             {P, {1000000, 0, 1000000, 1000000, 0, 0}},             // the first sample
             {P, {1000000, 0, 1000000, 1000000, 0, 0}},
             {P + 50000, {1050000, 50000, 1000000, 1050000, 50000, 25000}}, // count starts at 1
             {P - 50000, {950000, 50000, 950000, 1050000, 50000, 25000}},
             {P + 20000, {1020000, 70000, 950000, 1050000, 50000, 23333}},
             {P - 80000, {920000, 70000, 920000, 1050000, 80000, 23333}},
         }) {
        SCOPED_TRACE("call " + std::to_string(++n));
        EXPECT_EQ(call(k.gap), k.want);
    }
}

// A reset clears the display but not err nor the count of late calls; the
// next call stores the time (its out is the clock reading's low 32 bits), the
// one after takes a new first sample.
TEST_P(meter, reset_restarts_the_measurement_but_keeps_err) {
    make();
    call(P);
    call(P);
    call(P + 30000);
    call(P + 90000); // err 120000 over 3
    standin::set_bit("m.reset", true);
    EXPECT_EQ(call(P + 10000), (shown{0, 130000, 0, 0, 0, 0}));
    standin::set_bit("m.reset", false);
    const int64_t now = rtapi_get_time() + 2 * P;
    EXPECT_EQ(call(2 * P), (shown{static_cast<int32_t>(static_cast<uint32_t>(now)), 130000, 0, 0, 0, 0}));
    EXPECT_EQ(call(P + 5), (shown{1000005, 130005, 1000005, 1000005, 0, 130005 / 5}));
}

// err is a 32-bit sum that wraps.
TEST_P(meter, err_wraps_at_32_bits) {
    make();
    call(P);
    call(P);
    standin::set_s32("m.err", INT32_MAX - 9);
    shown s = call(P + 50000);
    EXPECT_EQ(s.err, INT32_MIN + 49990);
    EXPECT_EQ(s.avgerr, (INT32_MIN + 49990) / 2);
}

// The count of late calls stops at its largest value instead of wrapping
// towards 0; a count of 0 or below never divides.
TEST_P(meter, the_late_count_neither_wraps_nor_divides_by_zero) {
    make();
    call(P);
    call(P);
    late_count() = INT32_MAX - 1;
    call(P + 1000);
    EXPECT_EQ(late_count(), INT32_MAX);
    shown s = call(P + 1000);
    EXPECT_EQ(late_count(), INT32_MAX);
    EXPECT_EQ(s.err, 2000);
    EXPECT_EQ(s.avgerr, 0);
    for (int32_t bad : {0, -1}) {
        late_count() = bad;
        standin::set_s32("m.err", INT32_MIN);
        s = call(P);
        EXPECT_EQ(s.avgerr, 0) << bad;
        EXPECT_EQ(late_count(), bad);
    }
}

INSTANTIATE_TEST_SUITE_P(both, meter, ::testing::ValuesIn(both_builds("cycle_jitter_meter")));

} // namespace
