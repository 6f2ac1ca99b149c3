// The 24 conversion modules from one table of cases. Each row gives an input
// and what it gives in both modes; every row is run in both modes with the
// out-of-range flag set and cleared beforehand, so the table also shows that
// the clamp mode writes the flag on every call while the wrap-around mode
// only ever sets it.
#include "fixture.hpp"

#include <algorithm>

using namespace testing_support;

namespace {

// One input for one conversion module, with the expected output and out-of-range flag for each
// mode. The flags give the result when the flag starts cleared.
struct row {
    std::string module;
    std::string in;
    // The out value expected with clamp set.
    std::string clamp_out;
    // In clamp mode the flag is written on every call, so this value holds whatever the flag was
    // before.
    bool clamp_flag;
    // The out value expected with clamp cleared.
    std::string wrap_out;
    bool wrap_flag; // the wrap-around mode sets the flag
};

// Frequently used limits, as text.
const std::string s32_max = "2147483647", s32_min = "-2147483648";
const std::string u32_max = "4294967295";
const std::string s64_max = "9223372036854775807", s64_min = "-9223372036854775808";
const std::string u64_max = "18446744073709551615";
// These are 2^63 and 2^64, which a double holds exactly; the s64 and u64 maxima are not exactly
// representable. The rows rely on this: s64_max through cast_s64_float reads back as two_63.
const std::string two_63 = "9223372036854775808", two_64 = "18446744073709551616";

// Built once on first use. Worked wrap-around rows: cast_float_s64 of 1e19 gives 1e19 - 2^64 =
// -8446744073709551616, and cast_u64_s32 of 4294967301 gives 4294967301 - 2^32 = 5.
const std::vector<row> &rows() {
    static const std::vector<row> r = {
        // bit to integers: 0 or 1, no bounds, never flagged
        {"cast_bit_s32", "0", "0", 0, "0", 0}, {"cast_bit_s32", "1", "1", 0, "1", 0},
        {"cast_bit_u32", "0", "0", 0, "0", 0}, {"cast_bit_u32", "1", "1", 0, "1", 0},
        {"cast_bit_s64", "0", "0", 0, "0", 0}, {"cast_bit_s64", "1", "1", 0, "1", 0},
        {"cast_bit_u64", "0", "0", 0, "0", 0}, {"cast_bit_u64", "1", "1", 0, "1", 0},

        {"cast_float_s32", "2.5", "2", 0, "2", 1},
        {"cast_float_s32", "3", "3", 0, "3", 0},
        {"cast_float_s32", "-2.5", "-2", 0, "-2", 1},
        {"cast_float_s32", "3e9", s32_max, 1, s32_max, 1},
        {"cast_float_s32", "-3e9", s32_min, 1, s32_min, 1},
        {"cast_float_s32", "2147483647", s32_max, 0, s32_max, 0},
        {"cast_float_s32", "2147483647.5", s32_max, 1, s32_max, 1},
        {"cast_float_s32", "-2147483648", s32_min, 0, s32_min, 0},
        {"cast_float_s32", "-2147483648.5", s32_min, 1, s32_min, 1},
        {"cast_float_s32", "inf", s32_max, 1, s32_max, 1},
        {"cast_float_s32", "-inf", s32_min, 1, s32_min, 1},
        {"cast_float_s32", "nan", "0", 0, "0", 1},
        {"cast_float_s32", "-0.0", "0", 0, "0", 0},

        // bounded at the s32 maximum, not the u32 one
        {"cast_float_u32", "3e9", s32_max, 1, "3000000000", 0},
        {"cast_float_u32", "2147483647", s32_max, 0, s32_max, 0},
        {"cast_float_u32", "4294967295", s32_max, 1, u32_max, 0},
        {"cast_float_u32", "4294967296", s32_max, 1, u32_max, 1},
        {"cast_float_u32", "1.5", "1", 0, "1", 1},
        {"cast_float_u32", "-0.5", "0", 1, "0", 1},
        {"cast_float_u32", "-5", "0", 1, "0", 1},
        {"cast_float_u32", "-0.0", "0", 0, "0", 0},
        {"cast_float_u32", "nan", "0", 0, "0", 1},

        {"cast_float_s64", two_63, s64_max, 1, s64_min, 1},
        {"cast_float_s64", "9223372036854774784", "9223372036854774784", 0, "9223372036854774784", 0},
        {"cast_float_s64", "-9223372036854775808", s64_min, 0, s64_min, 0},
        {"cast_float_s64", "1e19", s64_max, 1, "-8446744073709551616", 1},
        {"cast_float_s64", "-1e19", s64_min, 1, "8446744073709551616", 1},
        {"cast_float_s64", "1e30", s64_max, 1, "-1", 1},
        {"cast_float_s64", "-1e30", s64_min, 1, "1", 1},
        {"cast_float_s64", "inf", s64_max, 1, "-1", 1},
        {"cast_float_s64", "9007199254740994", "9007199254740994", 0, "9007199254740994", 0},
        {"cast_float_s64", "-2.75", "-2", 0, "-2", 1},
        {"cast_float_s64", "nan", "0", 0, "0", 1},

        {"cast_float_u64", two_64, u64_max, 1, u64_max, 0}, // 2^64 - 1 reads back as 2^64
        {"cast_float_u64", "1e30", u64_max, 1, u64_max, 1},
        {"cast_float_u64", "18446744073709549568", "18446744073709549568", 0, "18446744073709549568", 0},
        {"cast_float_u64", "1e19", "10000000000000000000", 0, "10000000000000000000", 0},
        {"cast_float_u64", "0.5", "0", 0, "0", 1},
        {"cast_float_u64", "-5", "0", 1, "0", 1},
        {"cast_float_u64", "-0.0", "0", 0, "0", 0},
        {"cast_float_u64", "nan", "0", 0, "0", 1},

        {"cast_s32_bit", "0", "0", 0, "0", 0},
        {"cast_s32_bit", "1", "1", 0, "1", 0},
        {"cast_s32_bit", "2", "1", 1, "1", 1},
        {"cast_s32_bit", "-3", "0", 1, "1", 1},
        {"cast_s32_bit", s32_min, "0", 1, "1", 1},

        // negative values are bounded although a float holds them
        {"cast_s32_float", "-5", "0", 1, "-5", 0},
        {"cast_s32_float", s32_min, "0", 1, s32_min, 0},
        {"cast_s32_float", s32_max, s32_max, 0, s32_max, 0},
        {"cast_s32_float", "0", "0", 0, "0", 0},

        {"cast_s32_u32", "-1", "0", 1, u32_max, 0},
        {"cast_s32_u32", s32_min, "0", 1, "2147483648", 0},
        {"cast_s32_u32", s32_max, s32_max, 0, s32_max, 0},

        {"cast_u32_bit", "0", "0", 0, "0", 0},
        {"cast_u32_bit", "1", "1", 0, "1", 0},
        {"cast_u32_bit", "2", "1", 1, "1", 1},
        {"cast_u32_bit", u32_max, "1", 1, "1", 1},

        {"cast_u32_float", u32_max, u32_max, 0, u32_max, 0},
        {"cast_u32_float", "0", "0", 0, "0", 0},

        {"cast_u32_s32", u32_max, s32_max, 1, "-1", 0},
        {"cast_u32_s32", "2147483648", s32_max, 1, s32_min, 0},
        {"cast_u32_s32", s32_max, s32_max, 0, s32_max, 0},

        {"cast_s64_bit", "0", "0", 0, "0", 0},
        {"cast_s64_bit", "1", "1", 0, "1", 0},
        {"cast_s64_bit", "2", "1", 1, "1", 1},
        {"cast_s64_bit", "-1", "0", 1, "1", 1},
        {"cast_s64_bit", "4294967296", "1", 1, "1", 1}, // the whole value counts, not its low word
        {"cast_s64_bit", s64_min, "0", 1, "1", 1},

        {"cast_s64_float", "-5", "0", 1, "-5", 0},
        {"cast_s64_float", "9007199254740993", "9007199254740992", 0, "9007199254740992", 0},
        {"cast_s64_float", "9007199254740995", "9007199254740996", 0, "9007199254740996", 0}, // ties to even
        {"cast_s64_float", s64_max, two_63, 0, two_63, 0},

        {"cast_s64_s32", "4294967297", s32_max, 1, "1", 1},
        {"cast_s64_s32", "2147483648", s32_max, 1, s32_min, 1},
        {"cast_s64_s32", "-2147483649", s32_min, 1, s32_max, 1},
        {"cast_s64_s32", s32_min, s32_min, 0, s32_min, 0},
        {"cast_s64_s32", "-1", "-1", 0, "-1", 0},

        {"cast_s64_u32", "4294967296", u32_max, 1, "0", 1},
        {"cast_s64_u32", u32_max, u32_max, 0, u32_max, 0},
        {"cast_s64_u32", "-1", "0", 1, u32_max, 1},
        {"cast_s64_u32", "0", "0", 0, "0", 0},

        {"cast_s64_u64", "-1", "0", 1, u64_max, 0},
        {"cast_s64_u64", s64_max, s64_max, 0, s64_max, 0},

        {"cast_u64_bit", "0", "0", 0, "0", 0},
        {"cast_u64_bit", "1", "1", 0, "1", 0},
        {"cast_u64_bit", "2", "1", 1, "1", 1},
        {"cast_u64_bit", "4294967296", "1", 1, "1", 1},
        {"cast_u64_bit", u64_max, "1", 1, "1", 1},

        // bounded at 1, as for a bit output
        {"cast_u64_float", "0", "0", 0, "0", 0},
        {"cast_u64_float", "1", "1", 0, "1", 0},
        {"cast_u64_float", "2", "1", 1, "2", 0},
        {"cast_u64_float", "9007199254740993", "1", 1, "9007199254740992", 0},
        {"cast_u64_float", u64_max, "1", 1, two_64, 0},

        {"cast_u64_s32", "2147483648", s32_max, 1, s32_min, 1},
        {"cast_u64_s32", u32_max, s32_max, 1, "-1", 1},
        {"cast_u64_s32", "4294967301", s32_max, 1, "5", 1},
        {"cast_u64_s32", s32_max, s32_max, 0, s32_max, 0},

        {"cast_u64_s64", two_63, s64_max, 1, s64_min, 0},
        {"cast_u64_s64", u64_max, s64_max, 1, "-1", 0},
        {"cast_u64_s64", s64_max, s64_max, 0, s64_max, 0},

        {"cast_u64_u32", "4294967296", u32_max, 1, "0", 1},
        {"cast_u64_u32", u32_max, u32_max, 0, u32_max, 0},
        {"cast_u64_u32", u64_max, u32_max, 1, u32_max, 1},
    };
    return r;
}

// The 24 modules, each named cast_<from>_<to>; pins_and_funct reads the two types from that
// pattern.
const std::vector<std::string> &modules() {
    static const std::vector<std::string> m = {
        "cast_bit_s32", "cast_bit_u32", "cast_bit_s64", "cast_bit_u64",
        "cast_float_s32", "cast_float_u32", "cast_float_s64", "cast_float_u64",
        "cast_s32_bit", "cast_s32_float", "cast_s32_u32",
        "cast_u32_bit", "cast_u32_float", "cast_u32_s32",
        "cast_s64_bit", "cast_s64_float", "cast_s64_s32", "cast_s64_u32", "cast_s64_u64",
        "cast_u64_bit", "cast_u64_float", "cast_u64_s32", "cast_u64_s64", "cast_u64_u32"};
    return m;
}

// Maps a type word from a module name to its HAL type code. An unknown word gives -1, which
// matches no pin type, so a misparsed name fails the type checks.
int type_code(const std::string &name) {
    static const std::vector<std::pair<std::string, int>> t = {
        {"bit", HAL_BIT}, {"float", HAL_FLOAT}, {"s32", HAL_S32},
        {"u32", HAL_U32}, {"s64", HAL_S64}, {"u64", HAL_U64}};
    for (auto &[n, c] : t)
        if (n == name) return c;
    return -1;
}

// The parameter is one module name from modules.
class cast : public platform_test, public ::testing::WithParamInterface<std::string> {};

INSTANTIATE_TEST_SUITE_P(all, cast, ::testing::ValuesIn(modules()));

// One instance serves every row of the module. Each row runs four times: clamp then wrap-around,
// and within each mode with the flag first cleared and then set beforehand.
TEST_P(cast, table_of_cases_in_both_modes) {
    const std::string m = GetParam();
    instance(m, "c");
    int n = 0;
    for (const row &r : rows()) {
        // rows holds every module's rows, so only this module's rows are run.
        if (r.module != m) continue;
        ++n;
        for (bool clamp : {true, false}) {
            for (bool before : {false, true}) {
                SCOPED_TRACE("in " + r.in + (clamp ? ", clamp" : ", wrap-around") +
                             ", flag before " + (before ? "1" : "0"));
                set("c.clamp", clamp ? "1" : "0");
                set("c.out-of-range", before ? "1" : "0");
                set("c.in", r.in);
                run();
                // The wrap-around mode only sets the flag and never clears it, so a flag set
                // beforehand survives. For example, cast_s32_u32 with input -1 and the flag set
                // before expects 1, although its wrap_flag is 0.
                bool flag = clamp ? r.clamp_flag : (before || r.wrap_flag);
                // holds compares against the text form, so the -0.0 and 2^64 rows are checked as
                // written.
                EXPECT_TRUE(holds("c.out", clamp ? r.clamp_out : r.wrap_out));
                EXPECT_TRUE(holds("c.out-of-range", flag ? "1" : "0"));
                // clamp is an io pin, and the call must leave the value the test wrote.
                EXPECT_TRUE(holds("c.clamp", clamp ? "1" : "0"));
            }
        }
    }
    // Fails for a module that has no rows in the table.
    EXPECT_GT(n, 0);
}

// in, out, out-of-range and clamp with the pair's types, no value written at
// creation, one funct that uses floating point.
TEST_P(cast, pins_and_funct) {
    const std::string m = GetParam();
    // a and b are the first two underscores. For "cast_float_u32", a is 4 and b is 10, so from is
    // substr(5, 5) = "float" and to is substr(11) = "u32".
    const size_t a = m.find('_'), b = m.find('_', a + 1);
    const int from = type_code(m.substr(a + 1, b - a - 1)), to = type_code(m.substr(b + 1));
    instance(m, "c");
    struct expect { std::string pin; int type, dir; };
    std::vector<standin::pin_info> pins = standin::pins("c.");
    // Exactly four pins under "c.", so any extra pin fails here before the individual checks.
    ASSERT_EQ(pins.size(), 4u);
    for (const expect &e : std::vector<expect>{{"c.in", from, HAL_IN}, {"c.out", to, HAL_OUT},
                                               {"c.out-of-range", HAL_BIT, HAL_OUT}, {"c.clamp", HAL_BIT, HAL_IO}}) {
        auto p = std::find_if(pins.begin(), pins.end(), [&](auto &x) { return x.name == e.pin; });
        ASSERT_NE(p, pins.end()) << e.pin;
        EXPECT_EQ(p->type, e.type) << e.pin;
        EXPECT_EQ(p->dir, e.dir) << e.pin;
        EXPECT_TRUE(p->classic) << e.pin;
    }
    // With nothing written, clamp reads 0 after creation.
    EXPECT_TRUE(holds("c.clamp", "0"));
    EXPECT_EQ(standin::functs("c."), std::vector<std::string>{"c.funct"});
    // The export must carry the floating-point flag 1, even for conversions without a float side.
    EXPECT_TRUE(std::any_of(standin::calls().begin(), standin::calls().end(),
                            [](auto &c) { return c.starts_with("hal_export_xfunctf(1, 1, ") && c.ends_with(", c.funct)"); }));
    EXPECT_TRUE(standin::component_exists(m));
}

// Each bit-to-integer module is fed a raw bit byte that is neither 0 nor 1, through set_bit_raw
// rather than set.
TEST_F(platform_test, any_nonzero_bit_byte_converts_to_1) {
    for (const std::string m : {"cast_bit_s32", "cast_bit_u32", "cast_bit_s64", "cast_bit_u64"}) {
        // Each module gets its own instance name, so all four can exist in one test.
        const std::string name = "i" + m;
        instance(m, name);
        standin::set_bit_raw(name + ".in", 0x02);
        // The raw byte is written once and read in both modes. The result must be 1 with no
        // out-of-range flag in either mode.
        for (const char *clamp : {"1", "0"}) {
            set(name + ".clamp", clamp);
            run();
            EXPECT_TRUE(holds(name + ".out", "1")) << m;
            EXPECT_TRUE(holds(name + ".out-of-range", "0")) << m;
        }
    }
}

} // namespace
