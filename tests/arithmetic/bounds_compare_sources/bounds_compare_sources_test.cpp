// Bounds and selection, comparators, sources and holds: one table of cases
// per block, run against both builds.
#include "fixture.hpp"

#include <algorithm>

using namespace testing_support;

namespace {

// One table entry: a block, a description, creation parameters and an ordered list of steps, all
// run against a single instance. Steps build on each other, so a pin a step does not write keeps
// its earlier value. For example, the second blend step still sees in2 = 8 from the first.
struct block_case {
    std::string block; // classic module name
    // Text shown in the failure trace, next to the module name.
    std::string what;
    // Passed to the instance at creation, for example "pincount=3". An empty list takes the
    // block's defaults.
    std::vector<std::string> params;
    // Each step pairs pin writes with expected readings, as the table rows show. Pin names carry
    // no instance prefix; the test adds it.
    std::vector<step> steps;
};

// Built once, on the first call, and returned by reference, so both test suites read the same
// table. Worked blend row: with select 0.25, out = 0.25 * in1 + 0.75 * in2 = 0.25 * 4 + 0.75 * 8 =
// 7. With open set, select 2 gives 2 * 5 - 8 = 2.
const std::vector<block_case> &cases() {
    static const std::vector<block_case> c = {
        // ---- bounds and selection ----
        {"blend", "select limited to [0, 1] unless open", {}, {
            {{{"in1", "4"}, {"in2", "8"}, {"select", "0.25"}}, {{"out", "7"}}},
            {{{"in1", "5"}, {"select", "2"}}, {{"out", "5"}}},
            {{{"select", "-1"}}, {{"out", "8"}}},
            {{{"open", "1"}, {"select", "2"}}, {{"out", "2"}}},   // 2 * in1 - in2
            {{{"select", "-1"}}, {{"out", "11"}}},                // 2 * in2 - in1
            {{{"open", "0"}, {"select", "1"}}, {{"out", "5"}}},
            {{{"select", "0"}}, {{"out", "8"}}},
            {{{"select", "nan"}}, {{"out", "nan"}}},              // NaN passes the limits
        }},
        {"greatest_n", "two inputs by default; NaN passed over", {}, {
            {{{"in0", "1"}, {"in1", "nan"}}, {{"out", "1"}}},
            {{{"in0", "nan"}, {"in1", "-3"}}, {{"out", "-3"}}},
            {{{"in0", "-inf"}, {"in1", "-1e300"}}, {{"out", "-1e300"}}},
        }},
        {"greatest_n", "three inputs", {"pincount=3"}, {
            {{{"in0", "1"}, {"in1", "nan"}, {"in2", "3"}}, {{"out", "3"}}},
            {{{"in0", "4"}}, {{"out", "4"}}},
        }},
        {"greatest_n", "one input is copied", {"pincount=1"}, {
            {{{"in0", "-7"}}, {{"out", "-7"}}},
            {{{"in0", "nan"}}, {{"out", "nan"}}},
        }},
        {"greatest_n", "sixteen inputs, the last one counts", {"pincount=16"}, {
            {{{"in15", "9"}, {"in7", "8"}}, {{"out", "9"}}},
        }},
        {"least_n", "two inputs by default; NaN passed over", {}, {
            {{{"in0", "2"}, {"in1", "-5"}}, {{"out", "-5"}}},
            {{{"in0", "nan"}, {"in1", "2"}}, {{"out", "2"}}},
        }},
        {"least_n", "four inputs", {"pincount=4"}, {
            {{{"in0", "2"}, {"in1", "7"}, {"in2", "1"}, {"in3", "3"}}, {{"out", "1"}}},
            {{{"in3", "-inf"}}, {{"out", "-inf"}}},
        }},
        {"hard_bound", "default bounds are +-1e20", {}, {
            {{{"in", "1e20"}}, {{"out", "1e20"}}},
            {{{"in", "-1e20"}}, {{"out", "-1e20"}}},
            {{{"in", "2e20"}}, {{"out", "1e20"}}},
            {{{"in", "-inf"}}, {{"out", "-1e20"}}},
            {{{"in", "12.5"}}, {{"out", "12.5"}}},
        }},
        {"hard_bound", "min above max gives max; NaN passes", {}, {
            {{{"min", "5"}, {"max", "1"}, {"in", "3"}}, {{"out", "1"}}},
            {{{"in", "0"}}, {{"out", "1"}}},
            {{{"in", "9"}}, {{"out", "1"}}},
            {{{"in", "nan"}}, {{"out", "nan"}}},
            {{{"min", "-2"}, {"max", "2"}, {"in", "-3"}}, {{"out", "-2"}}},
        }},
        {"range_tracker", "extremes start at 0 until a reset", {}, {
            {{{"in", "5"}}, {{"max", "5"}, {"min", "0"}}},
            {{{"reset", "1"}, {"in", "3"}}, {{"max", "3"}, {"min", "3"}}},
            {{{"reset", "0"}, {"in", "-2"}}, {{"max", "3"}, {"min", "-2"}}},
            {{{"in", "7"}}, {{"max", "7"}, {"min", "-2"}}},
            {{{"in", "nan"}}, {{"max", "7"}, {"min", "-2"}}},
            {{{"reset", "1"}, {"in", "nan"}}, {{"max", "nan"}, {"min", "nan"}}},
            {{{"reset", "0"}, {"in", "100"}}, {{"max", "nan"}, {"min", "nan"}}},
            {{{"reset", "1"}, {"in", "1"}}, {{"max", "1"}, {"min", "1"}}},
        }},
        // maxv 1000 on the 1 ms thread: a step of exactly 1.0 per call.
        {"slew_bound", "rate limit from the previous output", {}, {
            {{{"maxv", "1000"}, {"in", "3"}}, {{"out", "1"}}},
            {{}, {{"out", "2"}}},
            {{}, {{"out", "3"}}},
            {{}, {{"out", "3"}}},
            {{{"in", "-0.5"}}, {{"out", "2"}}},
            {{{"load", "1"}}, {{"out", "-0.5"}}},           // load: no rate limit
            {{{"load", "0"}, {"min", "0"}, {"max", "0.5"}, {"in", "3"}}, {{"out", "0.5"}}},
            {{{"max", "-2"}, {"min", "-2"}}, {{"out", "-0.5"}}},
            {{}, {{"out", "-1.5"}}},
            {{}, {{"out", "-2"}}},
        }},
        {"slew_bound", "load with the default bounds", {}, {
            {{{"load", "1"}, {"in", "1e30"}}, {{"out", "1e20"}}},
            {{{"in", "nan"}}, {{"out", "nan"}}},
        }},
        // ---- comparators ----
        {"band_detect", "closed window", {}, {
            {{{"min", "0"}, {"max", "10"}, {"in", "0"}}, {{"under", "1"}, {"over", "0"}, {"out", "0"}}},
            {{{"in", "10"}}, {{"under", "0"}, {"over", "1"}, {"out", "0"}}},
            {{{"in", "5"}}, {{"under", "0"}, {"over", "0"}, {"out", "1"}}},
            {{{"in", "nan"}}, {{"under", "0"}, {"over", "0"}, {"out", "1"}}},
            {{{"in", "-1"}}, {{"under", "1"}, {"over", "0"}, {"out", "0"}}},
            {{{"min", "10"}, {"max", "0"}, {"in", "5"}}, {{"under", "1"}, {"over", "1"}, {"out", "0"}}},
        }},
        {"band_locate_n", "four ascending thresholds", {"pincount=4"}, {
            {{{"value0", "0"}, {"value1", "1"}, {"value2", "2"}, {"value3", "3"}, {"in", "-0.5"}},
             {{"out", "-1"}, {"under", "1"}, {"over", "0"}, {"in-range", "0"}}},
            {{{"in", "0"}}, {{"out", "0"}, {"under", "0"}, {"over", "0"}, {"in-range", "1"}}},
            {{{"in", "1.5"}}, {{"out", "1"}, {"in-range", "1"}}},
            {{{"in", "2.999"}}, {{"out", "2"}, {"in-range", "1"}}},
            {{{"in", "3"}}, {{"out", "-1"}, {"under", "0"}, {"over", "1"}, {"in-range", "0"}}},
            {{{"default-out", "7"}, {"in", "99"}}, {{"out", "7"}, {"over", "1"}}},
            {{{"in", "nan"}}, {{"out", "7"}, {"under", "0"}, {"over", "0"}, {"in-range", "1"}}},
        }},
        {"band_locate_n", "thresholds out of order: the highest interval wins", {"pincount=4"}, {
            {{{"value0", "0"}, {"value1", "5"}, {"value2", "1"}, {"value3", "2"}, {"in", "1.5"}},
             {{"out", "2"}, {"under", "0"}, {"over", "0"}, {"in-range", "1"}}},
            {{{"in", "3"}}, {{"out", "0"}, {"over", "1"}, {"in-range", "0"}}},
        }},
        {"band_locate_n", "one threshold: no interval", {"pincount=1"}, {
            {{{"value0", "2"}, {"in", "5"}}, {{"out", "-1"}, {"under", "0"}, {"over", "1"}, {"in-range", "0"}}},
            {{{"in", "2"}}, {{"out", "-1"}, {"over", "1"}, {"in-range", "0"}}},
            {{{"in", "-5"}}, {{"out", "-1"}, {"under", "1"}, {"over", "0"}, {"in-range", "0"}}},
        }},
        {"greater_hyst", "closed band of hyst / 2 keeps out", {}, {
            {{{"hyst", "0.2"}, {"in1", "0.5"}}, {{"out", "1"}, {"equal", "0"}}},
            {{{"in1", "0.1"}}, {{"out", "1"}, {"equal", "1"}}},
            {{{"in1", "-0.1"}}, {{"out", "1"}, {"equal", "1"}}},
            {{{"in1", "-0.11"}}, {{"out", "0"}, {"equal", "0"}}},
            {{{"in1", "0.1"}}, {{"out", "0"}, {"equal", "1"}}},
            {{{"in1", "nan"}}, {{"out", "0"}, {"equal", "1"}}},
            {{{"in1", "3"}, {"in0", "2.5"}}, {{"out", "1"}, {"equal", "0"}}},
            {{{"hyst", "0"}, {"in1", "2.5"}}, {{"out", "1"}, {"equal", "1"}}},
        }},
        {"greater_hyst", "negative hyst: no difference counts as equal", {}, {
            {{{"hyst", "-2"}, {"in0", "0"}, {"in1", "0"}}, {{"out", "0"}, {"equal", "0"}}},
            {{{"in1", "1"}}, {{"out", "1"}, {"equal", "0"}}},
            {{{"in1", "0.99"}}, {{"out", "0"}, {"equal", "0"}}},
        }},
        {"near", "defaults test exact equality", {}, {
            {{{"in1", "3"}, {"in2", "3"}}, {{"out", "1"}}},
            {{{"in2", "3.0000001"}}, {{"out", "0"}}},
            {{{"in1", "nan"}, {"in2", "nan"}}, {{"out", "0"}}},
        }},
        {"near", "ratio test", {}, {
            {{{"scale", "1.1"}, {"in1", "100"}, {"in2", "109"}}, {{"out", "1"}}},
            {{{"in2", "111"}}, {{"out", "0"}}},
            {{{"in2", "91"}}, {{"out", "1"}}},
            {{{"in1", "-100"}, {"in2", "-109"}}, {{"out", "1"}}},
            {{{"in2", "109"}}, {{"out", "0"}}},
            {{{"in1", "0"}, {"in2", "0"}}, {{"out", "1"}}},
            {{{"in2", "1e-300"}}, {{"out", "0"}}},
        }},
        {"near", "absolute difference", {}, {
            {{{"difference", "0.5"}, {"in1", "1"}, {"in2", "1.5"}}, {{"out", "1"}}},
            {{{"in2", "1.6"}}, {{"out", "0"}}},
            {{{"in1", "-1"}, {"in2", "-0.5"}}, {{"out", "1"}}},
        }},
        // ---- sources and holds ----
        {"constant", "value copied bit for bit", {}, {
            {{}, {{"out", "0"}}},
            {{{"value", "2.5"}}, {{"out", "2.5"}}},
            {{{"value", "-0.0"}}, {{"out", "-0.0"}}},
            {{{"value", "nan"}}, {{"out", "nan"}}},
            {{{"value", "-inf"}}, {{"out", "-inf"}}},
        }},
        {"dial_float", "default bounds [0, 1]", {}, {
            {{{"scale", "1"}, {"enable", "1"}, {"counts", "0"}}, {{"out", "0"}}},
            {{{"counts", "1"}}, {{"out", "1"}}},
            {{{"counts", "2"}}, {{"out", "1"}}},
            {{{"counts", "3"}}, {{"out", "1"}}},
            {{{"counts", "1"}}, {{"out", "0"}}},
        }},
        {"dial_float", "changes while disabled are consumed", {}, {
            {{{"max-out", "100"}, {"min-out", "-100"}, {"scale", "1"}, {"enable", "1"}, {"counts", "5"}}, {{"out", "5"}}},
            {{{"counts", "3"}}, {{"out", "3"}}},
            {{{"enable", "0"}, {"counts", "10"}}, {{"out", "3"}}},
            {{{"enable", "1"}}, {{"out", "3"}}},
            {{{"counts", "11"}}, {{"out", "4"}}},
        }},
        {"dial_float", "fractional moves truncate toward zero", {}, {
            {{{"max-out", "100"}, {"scale", "0.5"}, {"enable", "1"}, {"counts", "1"}}, {{"out", "0"}}},
            {{{"counts", "2"}}, {{"out", "0"}}},
            {{{"counts", "3"}}, {{"out", "0"}}},
            {{{"counts", "6"}}, {{"out", "1"}}},     // 3 counts: 1.5 gives 1
            {{{"counts", "14"}}, {{"out", "5"}}},
            {{{"counts", "13"}}, {{"out", "4"}}},    // 4.5 gives 4
            {{{"counts", "14"}}, {{"out", "4"}}},    // 4.5 gives 4 again
        }},
        {"dial_float", "negative scale lowers the dial to min-out", {}, {
            {{{"max-out", "100"}, {"min-out", "-3"}, {"scale", "-1"}, {"enable", "1"}, {"counts", "2"}}, {{"out", "-2"}}},
            {{{"counts", "10"}}, {{"out", "-3"}}},
        }},
        {"dial_float", "min-out above max-out is corrected in its pin", {}, {
            {{{"min-out", "5"}, {"max-out", "2"}, {"scale", "1"}, {"enable", "1"}}, {{"min-out", "2"}, {"out", "2"}}},
            {{{"counts", "-40"}}, {{"out", "2"}}},
        }},
        {"dial_float", "fractional bounds truncate", {}, {
            {{{"max-out", "2.7"}, {"min-out", "-2.7"}, {"scale", "1"}, {"enable", "1"}, {"counts", "9"}}, {{"out", "2"}}},
            {{{"counts", "-9"}}, {{"out", "-2"}}},
        }},
        {"dial_float", "counter jump from the s32 maximum to the minimum", {}, {
            {{{"max-out", "100"}, {"min-out", "-100"}, {"scale", "1"}, {"enable", "1"}, {"counts", "2147483647"}},
             {{"out", "100"}}},
            {{{"counts", "-2147483648"}}, {{"out", "-100"}}},
        }},
        {"dial_float", "saturating conversion of huge bounds", {}, {
            {{{"max-out", "1e30"}, {"scale", "1e20"}, {"enable", "1"}, {"counts", "1"}}, {{"out", "2147483647"}}},
            {{{"scale", "nan"}, {"counts", "2"}}, {{"out", "0"}}}, // a NaN v gives 0
        }},
        {"freeze_s32", "hold keeps the last value", {}, {
            {{{"in", "5"}}, {{"out", "5"}}},
            {{{"hold", "1"}, {"in", "-7"}}, {{"out", "5"}}},
            {{{"in", "2147483647"}}, {{"out", "5"}}},
            {{{"hold", "0"}}, {{"out", "2147483647"}}},
        }},
        {"gated_drive_float", "disabled: out is left alone", {}, {
            {{{"in", "3"}}, {{"out", "0"}}},
            {{{"out", "9"}}, {{"out", "9"}}},
            {{{"enable", "1"}}, {{"out", "3"}}},
            {{{"in", "-4.5"}}, {{"out", "-4.5"}}},
            {{{"enable", "0"}, {"in", "1"}, {"out", "-2"}}, {{"out", "-2"}}},
        }},
    };
    // The static local lives for the whole run, so the reference stays valid.
    return c;
}

// Maps a module of either build to the block name used in the table. For example, "greatest_nv2"
// gives "greatest_n", and "greatest_n" is returned unchanged.
std::string classic_of(const std::string &module) {
    return module.ends_with("v2") ? module.substr(0, module.size() - 2) : module;
}

// Collects every module name that both_builds yields for the table's blocks, each kept once in
// first-seen order. greatest_n has four cases, so without the duplicate check its modules would be
// listed four times and the whole table would run four times per module.
std::vector<std::string> all_modules() {
    std::vector<std::string> out;
    for (auto &c : cases())
        for (auto &m : both_builds(c.block))
            if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    return out;
}

// The parameter is one module name from either build, taken from all_modules.
class blocks : public platform_test, public ::testing::WithParamInterface<std::string> {};

// Runs, in table order, every case whose block matches the module's classic name, each on its own
// instance b0, b1 and so on. n counts the cases that matched. If none match, the test fails at the
// end, so a module the table never reaches does not pass silently.
TEST_P(blocks, table_of_cases) {
    const std::string module = GetParam();
    int n = 0;
    for (auto &c : cases()) {
        // Compares against the classic name, so an accessor-build module runs the same rows as its
        // classic counterpart.
        if (c.block != classic_of(module)) continue;
        // A separate name per case keeps the pins of different cases in one test apart.
        std::string name = "b" + std::to_string(n++);
        instance(module, name, c.params);
        // The trace stays active for the rest of the loop body, so any failure inside run_steps
        // names the module and the case description.
        SCOPED_TRACE(module + ": " + c.what);
        // The prefix turns a table pin such as "out" into "b0.out".
        run_steps(c.steps, name + ".");
    }
    EXPECT_GT(n, 0);
}

// Only the freeze block declares that its funct uses no floating point.
TEST_P(blocks, funct_is_exported_with_its_floating_point_flag) {
    const std::string module = GetParam();
    instance(module, "f");
    // freeze_s32 is the only block expected to export with the floating-point flag 0; every other
    // block expects 1.
    const std::string fp = classic_of(module) == "freeze_s32" ? "0" : "1";
    bool found = false;
    // Scans every recorded call. Only exports whose first argument is 1 are checked, and each one
    // must carry the expected flag and name f.funct.
    for (auto &c : standin::calls())
        if (c.starts_with("hal_export_xfunctf(1, ")) {
            EXPECT_TRUE(c.starts_with("hal_export_xfunctf(1, " + fp + ", ")) << c;
            EXPECT_TRUE(c.ends_with(", f.funct)")) << c;
            found = true;
        }
    // Requires at least one matching export, so a module that exported nothing cannot pass with
    // zero checks.
    EXPECT_TRUE(found);
}

// One test instance per module name, both builds included.
INSTANTIATE_TEST_SUITE_P(all, blocks, ::testing::ValuesIn(all_modules()));

// The parameter names a build rather than a module. m turns a block name into that build's module
// name.
class two_builds : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    // Accessor-build modules carry a "v2" suffix, which classic_of strips again. For example,
    // m("slew_bound") gives "slew_boundv2" under "accessor".
    std::string m(const std::string &block) { return GetParam() == "classic" ? block : block + "v2"; }
};

INSTANTIATE_TEST_SUITE_P(all, two_builds, ::testing::Values("classic", "accessor"));

// Each row gives a block, the prefix of its numbered inputs, an optional pincount and the number
// of float inputs expected. Read down the rows: the default is 2, a pincount of 20 or 99 is capped
// at 16, 1 is kept and 0 falls back to 2.
TEST_P(two_builds, n_input_blocks_make_inputs_by_pincount) {
    struct row { std::string block, prefix, param; int inputs; };
    int k = 0;
    // band_locate_n is counted under the prefix "value" because its own pin "in" would otherwise
    // match the prefix as well.
    for (const row &r : std::vector<row>{
             {"greatest_n", "in", "", 2}, {"greatest_n", "in", "pincount=20", 16}, {"least_n", "in", "pincount=1", 1},
             {"least_n", "in", "pincount=0", 2}, {"band_locate_n", "value", "", 2},
             {"band_locate_n", "value", "pincount=16", 16}, {"band_locate_n", "value", "pincount=99", 16}}) {
        std::string name = "n" + std::to_string(k++);
        // An empty param string becomes an empty list, so the default case goes through the
        // no-parameter path rather than receiving an empty parameter.
        instance(m(r.block), name, r.param.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.param});
        int count = 0;
        // Only float inputs under the prefix count, with the bool added as 0 or 1.
        for (auto &p : standin::pins(name + "." + r.prefix)) count += p.dir == HAL_IN && p.type == HAL_FLOAT;
        EXPECT_EQ(count, r.inputs) << r.block << " " << r.param;
        // The highest index must exist too. For example, a pincount of 20 must leave in15, proving
        // the inputs are numbered from 0 with no gap.
        EXPECT_TRUE(standin::pin_exists(name + "." + r.prefix + std::to_string(r.inputs - 1)));
    }
}

// The load is asserted first, so a refusal cannot come from the module failing to load.
TEST_P(two_builds, greatest_n_with_pincount_below_minus_one_is_refused) {
    ASSERT_EQ(standin::load(m("greatest_n")), "");
    int r = 0;
    // The creation result is returned through r, and a refusal must make it nonzero.
    standin::new_instance(m("greatest_n"), "g", {"pincount=-2"}, &r);
    EXPECT_NE(r, 0);
    // A refused instance must leave no input pins behind.
    EXPECT_FALSE(standin::pin_exists("g.in0"));
}

// maxv 1000 with a 1 ms period allows 1.0 per call; one 10 per second allows
// 0.01 per call, so a step of the input to 1 takes 100 calls.
TEST_P(two_builds, slew_bound_ramps_to_a_step_of_the_input_in_100_calls) {
    // The first 99 calls move the output by 0.01 each, to about 0.99. The bounds on both sides
    // allow for rounding of the repeated additions.
    instance(m("slew_bound"), "s");
    set("s.maxv", "10");
    set("s.in", "1");
    run(99);
    double before = standin::get_float("s.out");
    EXPECT_LT(before, 1.0);
    EXPECT_GT(before, 0.98);
    run();
    // Exact equality expects the final step to land on the input itself, not on an accumulated
    // sum.
    EXPECT_EQ(standin::get_float("s.out"), 1.0);
}

// A negative rate limit is corrected to 0 in its own pin: the output stays
// where it is instead of walking away from the input by one step per call.
TEST_P(two_builds, slew_bound_negative_rate_limit_holds_the_output) {
    // Step 2 shows the negative rate limit is rewritten as 0 in the maxv pin and the output does
    // not move. Step 4 moves the input to -5 and the output still holds at 1. Only load, in the
    // last step, reaches the input.
    instance(m("slew_bound"), "s");
    run_steps({
        {{{"maxv", "1000"}, {"in", "2"}}, {{"out", "1"}}},
        {{{"maxv", "-1000"}, {"in", "5"}}, {{"out", "1"}, {"maxv", "0"}}},
        {{{"maxv", "-1000"}}, {{"out", "1"}, {"maxv", "0"}}},
        {{{"in", "-5"}}, {{"out", "1"}}},
        {{{"load", "1"}}, {{"out", "-5"}}},
    }, "s.");
}

// Outside a thread the period is 0: the output stays at the previous output
// unless load is true.
TEST_P(two_builds, slew_bound_without_a_thread_moves_only_when_loaded) {
    // Two threaded calls at 1.0 per call bring the output from 0 to 2 on the way to 4.
    instance(m("slew_bound"), "s");
    set("s.maxv", "1000");
    set("s.in", "4");
    run(2);
    ASSERT_EQ(standin::get_float("s.out"), 2.0);
    // A direct call outside any thread has a period of 0; an empty string is the success result
    // these checks assert.
    ASSERT_EQ(standin::call_funct("s.funct", ""), "");
    EXPECT_EQ(standin::get_float("s.out"), 2.0);
    set("s.load", "1");
    ASSERT_EQ(standin::call_funct("s.funct", ""), "");
    // With load set, the output jumps straight to the input even with no period.
    EXPECT_EQ(standin::get_float("s.out"), 4.0);
}

// The one difference between the builds: a classic float input reads -0.0 as
// +0.0; io pins are read as stored in both.
TEST_P(two_builds, negative_zero_through_an_input_and_an_io_pin) {
    // Both instances are run in the same calls. g.in is a float input and c.value is the io pin
    // that the constant rows show copied bit for bit.
    instance(m("gated_drive_float"), "g");
    instance(m("constant"), "c");
    set("g.enable", "1");
    set("g.in", "-0.0");
    set("c.value", "-0.0");
    run();
    // The classic build reads the input's -0.0 as +0.0, while the accessor build passes the sign
    // through.
    EXPECT_TRUE(holds("g.out", GetParam() == "classic" ? "0" : "-0.0"));
    // Both builds keep the sign of the io pin's -0.0.
    EXPECT_TRUE(holds("c.out", "-0.0"));
}

} // namespace
