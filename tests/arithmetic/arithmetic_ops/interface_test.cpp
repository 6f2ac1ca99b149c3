// What each arithmetic module publishes: pins (names in creation order,
// types, directions, values at creation), functs (names, uses floating point),
// the instance parameter pincount, and which outputs each funct writes.
#include "cases.hpp"
#include "standin/platform.hpp"

using namespace arithmetic_tests;

namespace {

// Specs are compared with the created pins by position, so a block's list must follow its pin
// creation order.
struct pin_spec {
    std::string name; // without the instance name
    int type;
    int dir;
    // Only float pins made through fl can start at a value other than "0"; for example, adder2
    // gives gain0 and gain1 a "1".
    std::string value = "0"; // right after creation
};

struct interface_case {
    std::string block;
    std::vector<std::string> params;
    std::vector<pin_spec> pins;
    // The int must appear as the second argument of the logged export call. It is 0 only for
    // magnitude_s32 and magnitude_s64.
    std::vector<std::pair<std::string, int>> functs; // name suffix, uses floating point
};

// fl alone takes a starting value. The bit, s32 and s64 helpers leave the field default of "0".
pin_spec fl(const std::string &n, int dir, const std::string &v = "0") { return {n, HAL_FLOAT, dir, v}; }
pin_spec bit(const std::string &n, int dir) { return {n, HAL_BIT, dir}; }
pin_spec s32(const std::string &n, int dir) { return {n, HAL_S32, dir}; }
pin_spec s64(const std::string &n, int dir) { return {n, HAL_S64, dir}; }

// two_digits(3) gives "03" and two_digits(12) gives "12", matching pin names such as in00 and
// weight07.
std::string two_digits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

const std::vector<interface_case> &interfaces() {
    // An immediately invoked lambda builds the list, because the pins of bias_n and bit_scorer are
    // produced by loops.
    static const std::vector<interface_case> c = [] {
        const std::vector<std::pair<std::string, int>> funct = {{"funct", 1}};
        const std::vector<std::pair<std::string, int>> two_paths = {{"update-output", 1}, {"update-feedback", 1}};
        std::vector<interface_case> v = {
            {"adder2", {}, {fl("in0", HAL_IN), fl("in1", HAL_IN), fl("gain0", HAL_IO, "1"), fl("gain1", HAL_IO, "1"),
                            fl("offset", HAL_IO), fl("out", HAL_OUT)}, funct},
            {"adder_n", {}, {fl("in0", HAL_IN), fl("in1", HAL_IN), fl("out", HAL_OUT)}, funct},
            {"invert", {}, {fl("in", HAL_IN), fl("out", HAL_OUT), fl("deadband", HAL_IO)}, funct},
            {"magnitude_float", {}, {fl("in", HAL_IN), fl("out", HAL_OUT), bit("sign", HAL_OUT),
                                     bit("is-positive", HAL_OUT), bit("is-negative", HAL_OUT)}, funct},
            {"neutral_band", {}, {fl("center", HAL_IO, "0"), fl("threshhold", HAL_IO, "1"), fl("in", HAL_IN),
                                  fl("out", HAL_OUT)}, funct},
            {"norm3", {}, {fl("in0", HAL_IN), fl("in1", HAL_IN), fl("in2", HAL_IN), fl("out", HAL_OUT)}, funct},
            {"offset", {}, {fl("offset", HAL_IN), fl("in", HAL_IN), fl("out", HAL_OUT), fl("fb-in", HAL_IN),
                            fl("fb-out", HAL_OUT)}, two_paths},
            {"product2", {}, {fl("in0", HAL_IN), fl("in1", HAL_IN), fl("out", HAL_OUT)}, funct},
            {"quotient2", {}, {fl("in0", HAL_IN), fl("in1", HAL_IN), fl("out", HAL_OUT), fl("deadband", HAL_IO)},
             funct},
            {"scale", {}, {fl("in", HAL_IN), fl("gain", HAL_IN), fl("offset", HAL_IN), fl("out", HAL_OUT)}, funct},
            {"sign_bias", {}, {fl("in", HAL_IN), fl("out", HAL_OUT), fl("amount", HAL_IO)}, funct},
            {"sign_flip", {}, {fl("in", HAL_IN), fl("out", HAL_OUT)}, funct},
            {"magnitude_s32", {}, {s32("in", HAL_IN), s32("out", HAL_OUT), bit("sign", HAL_OUT),
                                   bit("is-positive", HAL_OUT), bit("is-negative", HAL_OUT)}, {{"funct", 0}}},
            {"magnitude_s64", {}, {s64("in", HAL_IN), s64("out", HAL_OUT), bit("sign", HAL_OUT),
                                   bit("is-positive", HAL_OUT), bit("is-negative", HAL_OUT)}, {{"funct", 0}}},
        };
        // bias_n makes its pins in five passes over the channels.
        interface_case bias{"bias_n", {"pincount=2"}, {}, two_paths};
        // The outer loop runs over parts and the inner one over channels, giving 0.offset,
        // 1.offset, 0.in, and so on. Parts whose name ends in "out", that is out and fb-out, are
        // outputs; the rest are inputs.
        for (const char *part : {"offset", "in", "out", "fb-in", "fb-out"})
            for (int ch = 0; ch < 2; ++ch)
                bias.pins.push_back(fl(std::to_string(ch) + "." + part,
                                       std::string(part).ends_with("out") ? HAL_OUT : HAL_IN));
        v.push_back(bias);
        // bit_scorer: all inputs, hold and sum, then all weights, then offset.
        interface_case scorer{"bit_scorer", {}, {}, {{"process-wsums", 1}}};
        // With the default count of 8 this makes 8 inputs, hold, sum, 8 weights and offset: 19
        // pins, which is 2 × 8 + 3, as pins_for counts.
        for (int i = 0; i < 8; ++i) scorer.pins.push_back(bit("in" + two_digits(i), HAL_IN));
        scorer.pins.push_back(bit("hold", HAL_IN));
        scorer.pins.push_back(s32("sum", HAL_OUT));
        for (int i = 0; i < 8; ++i) scorer.pins.push_back(s32("weight" + two_digits(i), HAL_IO));
        scorer.pins.push_back(s32("offset", HAL_IO));
        v.push_back(scorer);
        return v;
    }();
    return c;
}

// Blocks with no v2 build; modules_of adds no v2 name for them.
const std::vector<std::string> classic_only = {"bias_n", "magnitude_s64"};

std::vector<std::string> all_modules() {
    std::vector<block_case> blocks;
    // Wrapping each block in an empty case lets modules_of build the names; adder2, for example,
    // gives adder2 and adder2v2.
    for (auto &i : interfaces()) blocks.push_back({i.block, "", {}, {}});
    return modules_of(blocks, classic_only);
}

class interface : public block_table {};

TEST_P(interface, pins_and_functs) {
    const interface_case *ic = nullptr;
    for (auto &i : interfaces())
        if (i.block == block()) ic = &i;
    // A parameter whose block has no entry in interfaces() stops the test here.
    ASSERT_NE(ic, nullptr);
    instance(GetParam(), "a", ic->params);
    auto made = standin::pins("a.");
    ASSERT_EQ(made.size(), ic->pins.size());
    for (size_t k = 0; k < made.size(); ++k) {
        const pin_spec &want = ic->pins[k];
        EXPECT_EQ(made[k].name, "a." + want.name) << "pin " << k;
        EXPECT_EQ(made[k].type, want.type) << made[k].name;
        EXPECT_EQ(made[k].dir, want.dir) << made[k].name;
        // The classic flag of each pin must be set exactly when this is not the accessor build.
        EXPECT_EQ(made[k].classic, !accessor()) << made[k].name;
        EXPECT_TRUE(holds(made[k].name, want.value));
    }
    std::vector<std::string> names, exports;
    for (auto &[suffix, fp] : ic->functs) {
        names.push_back("a." + suffix);
        // Each expected logged call must start with these arguments; only the second one varies,
        // with fp.
        exports.push_back("hal_export_xfunctf(1, " + std::to_string(fp) + ", 0, ");
    }
    EXPECT_EQ(standin::functs("a."), names);
    std::vector<std::string> logged;
    // Only export calls are kept from the log, in call order, so the k-th logged export pairs with
    // the k-th funct of the spec.
    for (auto &call : standin::calls())
        if (call.starts_with("hal_export_xfunctf(")) logged.push_back(call);
    ASSERT_EQ(logged.size(), exports.size());
    for (size_t k = 0; k < logged.size(); ++k) {
        EXPECT_TRUE(logged[k].starts_with(exports[k])) << logged[k];
        // The format "%s" and the full funct name must close each logged call.
        EXPECT_TRUE(logged[k].ends_with(", %s, " + names[k] + ")")) << logged[k];
    }
}

INSTANTIATE_TEST_SUITE_P(all, interface, ::testing::ValuesIn(all_modules()));

// ---- pincount ----------------------------------------------------------------

struct pincount_case {
    std::string param; // "" for none
    int count;         // resolved count, or -1 when the instance is refused
};

// Pins an instance makes for a count: the arrays scale with it.
int pins_for(const std::string &block, int n) {
    if (block == "adder_n") return n + 1;
    if (block == "bias_n") return 5 * n;
    return 2 * n + 3; // bit_scorer
}

class pincount : public block_table {};

TEST_P(pincount, absent_0_and_minus_1_give_the_default_and_the_maximum_caps) {
    struct limits { int dflt, max; };
    // Both builds of a block share block(), so adder_nv2 gets the limits of adder_n. The pairs are
    // (default, maximum): (2, 16) for adder_n, (1, 9) for bias_n, (8, 16) for bit_scorer.
    limits l = block() == "adder_n" ? limits{2, 16} : block() == "bias_n" ? limits{1, 9} : limits{8, 16};
    // For adder_n, the rows expect 2 pins' worth for no parameter, for 0 and for -1. They expect
    // 1, 15 and 16 as given, 17 capped to 16, and -2 refused.
    std::vector<pincount_case> rows = {
        {"", l.dflt}, {"pincount=0", l.dflt}, {"pincount=-1", l.dflt}, {"pincount=1", 1},
        {"pincount=" + std::to_string(l.max - 1), l.max - 1}, {"pincount=" + std::to_string(l.max), l.max},
        {"pincount=" + std::to_string(l.max + 1), l.max}, {"pincount=-2", -1},
    };
    // The module is loaded once; each row then makes its own instance p0, p1, and so on in it.
    ASSERT_EQ(standin::load(GetParam()), "");
    int k = 0;
    for (auto &r : rows) {
        std::string name = "p" + std::to_string(k++);
        std::vector<std::string> params;
        if (!r.param.empty()) params.push_back(r.param);
        int result = 0;
        std::string err = standin::new_instance(GetParam(), name, params, &result);
        // A refused row must report an error and a negative result, and must leave no pins under
        // its name.
        if (r.count < 0) {
            EXPECT_NE(err, "") << r.param;
            EXPECT_LT(result, 0) << r.param;
            EXPECT_TRUE(standin::pins(name + ".").empty());
            continue;
        }
        ASSERT_EQ(err, "") << r.param;
        EXPECT_EQ(standin::pins(name + ".").size(), size_t(pins_for(block(), r.count))) << r.param;
    }
}

INSTANTIATE_TEST_SUITE_P(all, pincount,
                         ::testing::Values("adder_n", "adder_nv2", "bias_n", "bit_scorer", "bit_scorerv2"));

// ---- blocks with two functs ----------------------------------------------------

// Each funct writes only its own outputs: the other path's outputs keep a
// marker value.
class two_paths : public block_table {
  protected:
    // prefix is "" for offset and "1." for channel 1 of bias_n. Worked values: out is 1 + 0.25 =
    // 1.25 and fb-out is 4 - 0.25 = 3.75, while -7 marks an output that must stay untouched.
    void check(const std::string &prefix) {
        const std::string out = prefix + "out", fb_out = prefix + "fb-out";
        set("q." + prefix + "in", "1");
        set("q." + prefix + "offset", "0.25");
        set("q." + prefix + "fb-in", "4");
        set("q." + out, "-7");
        set("q." + fb_out, "-7");
        ASSERT_EQ(standin::call_funct("q.update-output", "t"), "");
        EXPECT_TRUE(holds("q." + out, "1.25"));
        EXPECT_TRUE(holds("q." + fb_out, "-7"));
        set("q." + out, "-7");
        ASSERT_EQ(standin::call_funct("q.update-feedback", "t"), "");
        EXPECT_TRUE(holds("q." + fb_out, "3.75"));
        EXPECT_TRUE(holds("q." + out, "-7"));
    }
};

TEST_P(two_paths, each_funct_writes_only_its_own_outputs) {
    // offset has unprefixed pins. bias_n is made with two channels and checked on channel 1.
    if (block() == "offset") {
        instance(GetParam(), "q");
        check("");
    } else {
        instance(GetParam(), "q", {"pincount=2"});
        check("1.");
    }
}

// bias_n appears alone because it has no v2 build.
INSTANTIATE_TEST_SUITE_P(all, two_paths, ::testing::Values("offset", "offsetv2", "bias_n"));

} // namespace
