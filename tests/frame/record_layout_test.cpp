// Instance records as a host written from the block documentation lays them
// out: the pin fields in declaration order (a value-cell pointer in the
// classic build, a 32-bit pin handle in the accessor build; arrays at their
// maximum), the block's state fields in their documented order and types,
// then local_argc, local_argv and, with a pincount, local_pincount, each at
// its natural C alignment. Such a host finds the argument copy and the
// resolved count where it computes them, and the record is exactly as large.
#include <cstring>

#include "fixture.hpp"

using namespace testing_support;

namespace {

enum class kind { pin, u8, i32, f64, i64 };

struct field {
    kind k;
    int count = 1;
};

// A state field's expected value after creation (or after `press`), by its
// index among the state fields' elements.
struct probe {
    int element;
    double value;
};

struct layout_case {
    std::vector<std::string> modules;  // the block's module files
    int pins;                          // pin fields, arrays at their maximum
    std::vector<field> state;
    int pincount_max = 0;              // 0: no pincount parameter
    std::vector<probe> probes = {};
    std::vector<std::string> press = {}; // bit inputs true for one call, then false for one
};

struct slot {
    size_t offset;
    kind k;
};

struct layout {
    std::vector<slot> state; // one per element, arrays unrolled
    size_t argc, argv, pincount, size;
};

size_t size_of(kind k, bool accessor) {
    switch (k) {
    case kind::pin: return accessor ? sizeof(uint32_t) : sizeof(void *);
    case kind::u8: return 1;
    case kind::i32: return 4;
    case kind::f64: return sizeof(double);
    case kind::i64: return sizeof(int64_t);
    }
    return 0;
}
size_t align_of(kind k, bool accessor) {
    switch (k) {
    case kind::pin: return accessor ? alignof(uint32_t) : alignof(void *);
    case kind::u8: return 1;
    case kind::i32: return 4;
    case kind::f64: return alignof(double);
    case kind::i64: return alignof(int64_t);
    }
    return 1;
}

// C layout rules: each field at the next multiple of its alignment, the
// whole record a multiple of its largest alignment. On the 32-bit target
// that is the whole story. A 64-bit development build keeps the frame's
// fields together as one small record aligned for its 8-byte pointer, so
// there they start at the next multiple of 8; on the target that alignment
// is 4 and nothing moves.
layout lay_out(const layout_case &c, bool accessor) {
    layout l{};
    size_t at = 0, most = 1;
    auto place = [&](size_t size, size_t align) {
        at = (at + align - 1) / align * align;
        most = std::max(most, align);
        size_t here = at;
        at += size;
        return here;
    };
    for (int i = 0; i < c.pins; ++i) place(size_of(kind::pin, accessor), align_of(kind::pin, accessor));
    for (const field &f : c.state)
        for (int i = 0; i < f.count; ++i) l.state.push_back({place(size_of(f.k, accessor), align_of(f.k, accessor)), f.k});
    place(0, alignof(char **));
    l.argc = place(sizeof(int32_t), alignof(int32_t));
    l.argv = place(sizeof(char **), alignof(char **));
    l.pincount = c.pincount_max > 0 ? place(sizeof(int32_t), alignof(int32_t)) : 0;
    l.size = (at + most - 1) / most * most;
    return l;
}

template <class T> T read_at(const void *rec, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const char *>(rec) + offset, sizeof v);
    return v;
}

double read_slot(const void *rec, const slot &s) {
    switch (s.k) {
    case kind::u8: return read_at<uint8_t>(rec, s.offset);
    case kind::i32: return read_at<int32_t>(rec, s.offset);
    case kind::f64: return read_at<double>(rec, s.offset);
    case kind::i64: return static_cast<double>(read_at<int64_t>(rec, s.offset));
    case kind::pin: break;
    }
    return 0.0;
}

field u8(int n = 1) { return {kind::u8, n}; }
field i32(int n = 1) { return {kind::i32, n}; }
field f64(int n = 1) { return {kind::f64, n}; }
field i64(int n = 1) { return {kind::i64, n}; }

std::vector<std::string> classic_only(const std::string &m) { return {m}; }

// Blocks with state of their own, and a few without, with and without a
// pincount, in every build they have.
const std::vector<layout_case> &cases() {
    static const std::vector<layout_case> t = {
        // no state: three pin fields, local_argc, local_argv
        {both_builds("all_high2"), 3, {}},
        {both_builds("any_high_n"), 17, {}, 16},
        {both_builds("debounce"), 49, {}, 16},
        // sequence_state, elapsed_ns, limit_ns, hold_left_ns[8]: after a press
        // and its release the single-click hold runs and the gap's limit is set
        {classic_only("tap_sequence"), 14, {i32(), i32(), i32(), i32(8)}, 0,
         {{0, 2}, {1, 0}, {2, 250000000}, {3, 100000000}, {4, 0}},
         {"in"}},
        {both_builds("clocked_store"), 5, {u8()}},
        {both_builds("toggle"), 3, {i32(), u8()}},
        {both_builds("on_off_request"), 4, {u8(), u8()}},
        {both_builds("reset"), 12, {u8()}},
        {both_builds("edge"), 8, {u8()}, 0, {{0, 1}}},
        {both_builds("timed_pulse"), 8, {f64(), u8()}},
        {both_builds("bit_lag"), 5, {f64()}},
        {{"timev2"}, 5, {i64()}},
        {both_builds("fault_accumulator"), 12, {u8()}},
        {both_builds("halt_guard"), 6, {u8()}},
        {both_builds("watchdog"), 18, {i32(8), i32(8), i32(8), i32(8), u8(8), f64(8), u8()}, 8},
        {{"pattern"}, 16, {i32()}, 16},
        {both_builds("lightness_curve"), 2, {f64()}},
        // last_trigger false, last_force and last_edge true
        {both_builds("message"), 4, {u8(), u8(), u8()}, 0, {{0, 0}, {1, 1}, {2, 1}}},
        {both_builds("step_selector"), 36, {u8(), u8()}, 32},
        // copied_u32, copied_s32, copied_float, copied_bit all start at 1
        {both_builds("on_change_writer"), 8, {i32(), i32(), f64(), u8()}, 0,
         {{0, 1}, {1, 1}, {2, 1.0}, {3, 1}}},
        {both_builds("twoway_picker_n"), 18, {i32(), f64(), f64()}, 16, {{0, -1}}},
        {both_builds("picker16"), 27, {f64(), i32(), u8()}},
        {both_builds("quotient2"), 4, {f64(), f64()}},
        {both_builds("bit_scorer"), 35, {i32()}, 16},
        {both_builds("slew_bound"), 6, {f64()}},
        {both_builds("dial_float"), 6, {i32(), i32()}},
        {both_builds("running_moments"), 5, {u8(), f64(), f64()}},
        {both_builds("s32_exp_smoother"), 4, {f64()}},
        {both_builds("rate_of_change"), 2, {f64()}},
        {classic_only("second_order_filter"), 14, {u8()}},
        {both_builds("piecewise_map"), 35, {i32()}, 16},
        // last_up, last_down false, first true
        {both_builds("step_tally"), 8, {u8(), u8(), u8()}, 0, {{0, 0}, {1, 0}, {2, 1}}},
        {classic_only("gantry"), 33, {f64(7), f64(), i32(), u8()}, 7},
        {classic_only("tandem_axis_squaring"), 41,
         {f64(7), f64(), i32(), i32(7), i32(7), f64(7)}, 7},
        {classic_only("command_echo_axis"), 19, {f64()}},
        {both_builds("orient"), 6, {u8()}},
        {{"station_positionerv2"}, 13,
         {i32(), i32(), u8(), u8(), u8(), u8(), u8(), u8(), u8(), i32()}},
    };
    return t;
}

struct module_case {
    const layout_case *c;
    std::string module;
};

void PrintTo(const module_case &m, std::ostream *os) { *os << m.module; }

std::vector<module_case> module_cases() {
    std::vector<module_case> out;
    for (const layout_case &c : cases())
        for (const std::string &m : c.modules) out.push_back({&c, m});
    return out;
}

// The accessor build of every block ends in "v2", except the two blocks
// that exist in that build only under their own name.
bool is_accessor(const std::string &module) {
    return module.ends_with("v2") || module == "pattern" || module == "thread_breaker";
}

class record_layout : public platform_test, public ::testing::WithParamInterface<module_case> {};

TEST_P(record_layout, frame_fields_lie_where_the_documented_layout_puts_them) {
    const layout_case &c = *GetParam().c;
    const std::string &module = GetParam().module;
    const layout l = lay_out(c, is_accessor(module));

    std::vector<std::string> params{"extra-word"};
    if (c.pincount_max > 0) params.push_back("pincount=" + std::to_string(c.pincount_max));
    instance(module, "r", params);

    std::string want = ", " + std::to_string(l.size) + ")";
    bool sized = false;
    for (const std::string &call : standin::calls())
        if (call.starts_with("halg_inst_create(1, r, ")) {
            EXPECT_TRUE(call.ends_with(want)) << call << ": expected a record of " << l.size << " bytes";
            sized = true;
        }
    EXPECT_TRUE(sized);

    const void *rec = standin::instance_record("r");
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(read_at<int32_t>(rec, l.argc), 3) << "local_argc";
    char **argv = read_at<char **>(rec, l.argv);
    ASSERT_NE(argv, nullptr) << "local_argv";
    EXPECT_STREQ(argv[1], "r");
    EXPECT_STREQ(argv[2], "extra-word");
    if (c.pincount_max > 0) {
        EXPECT_EQ(read_at<int32_t>(rec, l.pincount), c.pincount_max) << "local_pincount";
        // with the largest count every pin field is in use
        EXPECT_EQ(standin::pins("r.").size(), static_cast<size_t>(c.pins));
    }

    if (!c.press.empty()) {
        for (const std::string &p : c.press) set("r." + p, "1");
        run();
        for (const std::string &p : c.press) set("r." + p, "0");
        run();
    }
    for (const probe &p : c.probes) {
        ASSERT_LT(static_cast<size_t>(p.element), l.state.size());
        EXPECT_EQ(read_slot(rec, l.state[p.element]), p.value) << "state element " << p.element;
    }
}

INSTANTIATE_TEST_SUITE_P(blocks, record_layout, ::testing::ValuesIn(module_cases()),
                         [](const auto &info) { return info.param.module; });

} // namespace
