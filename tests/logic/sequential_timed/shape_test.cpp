// What each module publishes: its pins in creation order with type,
// direction and starting value, and one funct "<instance>.funct" with its
// floating-point flag.
#include <algorithm>

#include "driver.hpp"

using namespace seq;

namespace {

// Expected pin: type and dir are compared with the pin's reported fields, and start is checked
// with holds right after creation.
struct pin_row {
    std::string name; // after "b."
    int type;
    int dir;
    std::string start; // the value right after creation
};

// accessor_too adds a run of the "v2" build; params go to make; uses_fp is the expected second
// argument in the export log line; pins are listed in creation order.
struct shape {
    std::string block;
    bool accessor_too;
    std::vector<std::string> params;
    int uses_fp;
    std::vector<pin_row> pins;
};

// Short aliases keep each pin row on one line.
constexpr int B = HAL_BIT, F = HAL_FLOAT, S = HAL_S32, U = HAL_U32;
constexpr int I = HAL_IN, O = HAL_OUT, IO = HAL_IO;

const std::vector<shape> &shapes() {
    static const std::vector<shape> t = {
        {"clocked_store", true, {}, 0,
         {{"data", B, I, "0"}, {"clk", B, I, "0"}, {"set", B, I, "0"}, {"reset", B, I, "0"}, {"out", B, IO, "0"}}},
        {"toggle", true, {}, 0, {{"in", B, I, "0"}, {"out", B, IO, "0"}, {"debounce", U, IO, "2"}}},
        {"on_off_request", true, {}, 1,
         {{"in", B, I, "0"}, {"is-on", B, I, "0"}, {"on", B, O, "0"}, {"off", B, O, "0"}}},
        {"debounce", true, {"pincount=2"}, 1,
         {{"0.in", B, I, "0"}, {"1.in", B, I, "0"}, {"0.out", B, O, "0"}, {"1.out", B, O, "0"},
          {"0.state", S, IO, "0"}, {"1.state", S, IO, "0"}, {"delay", S, IO, "5"}}},
        {"reset", true, {}, 1,
         {{"trigger", B, I, "0"}, {"out-u32", U, IO, "0"}, {"reset-u32", U, I, "0"}, {"out-s32", S, IO, "0"},
          {"reset-s32", S, I, "0"}, {"out-float", F, IO, "0"}, {"reset-float", F, I, "0"}, {"out-bit", B, IO, "0"},
          {"reset-bit", B, I, "0"}, {"retriggerable", B, I, "1"}, {"rising", B, I, "1"}, {"falling", B, I, "0"}}},
        {"edge", true, {}, 0,
         {{"in", B, I, "0"}, {"out", B, O, "0"}, {"out-invert", B, O, "0"}, {"both", B, IO, "0"},
          {"in-edge", B, IO, "1"}, {"out-width-ns", S, IO, "0"}, {"time-left-ns", S, O, "0"},
          {"last-in", B, O, "0"}}},
        {"tap_sequence", false, {}, 0,
         {{"in", B, I, "0"}, {"single-click", B, O, "0"}, {"single-click-only", B, O, "0"},
          {"double-click", B, O, "0"}, {"double-click-only", B, O, "0"}, {"triple-click", B, O, "0"},
          {"triple-click-only", B, O, "0"}, {"quadruple-click", B, O, "0"}, {"quadruple-click-only", B, O, "0"},
          {"state", S, O, "0"}, {"invert-input", B, IO, "0"}, {"max-hold-ns", U, IO, "250000000"},
          {"max-space-ns", U, IO, "250000000"}, {"output-hold-ns", U, IO, "100000000"}}},
        {"timed_pulse", true, {}, 1,
         {{"in", B, I, "0"}, {"out", B, O, "0"}, {"out-not", B, O, "0"}, {"width", F, I, "0"},
          {"time-left", F, O, "0"}, {"retriggerable", B, I, "1"}, {"rising", B, I, "1"}, {"falling", B, I, "0"}}},
    };
    return t;
}

struct shape_run {
    int index;
    std::string module;
};

// Each shape gives one classic run and, when accessor_too is set, one "v2" run; index points back
// into shapes().
std::vector<shape_run> shape_runs() {
    std::vector<shape_run> out;
    for (int i = 0; i < static_cast<int>(shapes().size()); ++i) {
        out.push_back({i, shapes()[i].block});
        if (shapes()[i].accessor_too) out.push_back({i, shapes()[i].block + "v2"});
    }
    return out;
}

class published : public driver, public ::testing::WithParamInterface<shape_run> {};

TEST_P(published, pins_and_funct) {
    const shape &sh = shapes()[GetParam().index];
    const std::string &m = GetParam().module;
    start(1000000);
    // The log is cleared after start, so the search below sees only what make produced.
    standin::clear_log();
    make(m, "b", sh.params);
    auto made = standin::pins("b.");
    // ASSERT rather than EXPECT, because the indexed loop below would read past sh.pins on a count
    // mismatch.
    ASSERT_EQ(made.size(), sh.pins.size());
    for (size_t i = 0; i < made.size(); ++i) {
        const pin_row &want = sh.pins[i];
        // Names are compared position by position, so creation order must match exactly.
        EXPECT_EQ(made[i].name, "b." + want.name) << "pin " << i;
        EXPECT_EQ(made[i].type, want.type) << want.name;
        EXPECT_EQ(made[i].dir, want.dir) << want.name;
        // The classic flag is expected to be true exactly when the module name does not end in
        // "v2".
        EXPECT_EQ(made[i].classic, !m.ends_with("v2")) << want.name;
        EXPECT_TRUE(holds("b." + want.name, want.start));
    }
    EXPECT_EQ(standin::functs("b."), std::vector<std::string>{"b.funct"});
    // Only the prefix and the suffix of the logged call are checked. For example, uses_fp 1 gives
    // the prefix "hal_export_xfunctf(1, 1, 0, ".
    std::string exported = "hal_export_xfunctf(1, " + std::to_string(sh.uses_fp) + ", 0, ";
    auto &calls = standin::calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string &c) {
        return c.starts_with(exported) && c.ends_with(", %s, b.funct)");
    })) << "no export of b.funct with uses_fp " << sh.uses_fp;
    EXPECT_TRUE(standin::component_ready(m));
}

// Test names are the module strings. They are distinct because every block appears once in
// shapes().
INSTANTIATE_TEST_SUITE_P(modules, published, ::testing::ValuesIn(shape_runs()),
                         [](const auto &info) { return info.param.module; });

} // namespace
