// The interpreter state tag: construction, validity and conversion to the
// plain record.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "gcode_context_stamp.hpp"

namespace {

// Floats are compared by bit pattern, so -0.0f differs from 0.0f and the all-ones pattern (a NaN)
// can be matched at all, which == on floats would not allow.
std::vector<uint32_t> float_bits(const state_tag_t &t) {
    std::vector<uint32_t> r;
    for (float f : t.fields_float) r.push_back(std::bit_cast<uint32_t>(f));
    return r;
}

// Copies the fixed int array into a vector so a whole array compares in one EXPECT_EQ.
std::vector<int32_t> ints(const state_tag_t &t) { return {std::begin(t.fields), std::end(t.fields)}; }

// Each value differs from the default tag's: -0.0f and 3e30f check that bits pass through
// unchanged, the fields run -7, 93, 193 and so on, and packed_flags sets bits 0 and 31, the lowest
// and highest bits a 32-bit word holds.
state_tag_t record() {
    state_tag_t r;
    const float f[5] = {1.5f, -0.0f, 3e30f, -4.25f, 0.125f};
    std::memcpy(r.fields_float, f, sizeof f);
    for (int i = 0; i < GM_FIELD_MAX_FIELDS; ++i) r.fields[i] = 100 * i - 7;
    r.packed_flags = 0x80000001u;
    return r;
}

TEST(state_tag, default_tag) {
    const StateTag t;
    EXPECT_EQ(ints(t), std::vector<int32_t>(8, -1));
    EXPECT_EQ(float_bits(t), std::vector<uint32_t>(5, 0xffffffffu));
    EXPECT_EQ(t.packed_flags, 0u);
    EXPECT_TRUE(t.flags.none());
    EXPECT_EQ(t.is_valid(), 0);
    const state_tag_t r = t.get_state_tag();
    EXPECT_EQ(ints(r), std::vector<int32_t>(8, -1));
    EXPECT_EQ(float_bits(r), std::vector<uint32_t>(5, 0xffffffffu));
    EXPECT_EQ(r.packed_flags, 0u);
}

TEST(state_tag, from_a_record_and_back) {
    const state_tag_t base = record();
    const StateTag t(base);
    EXPECT_EQ(ints(t), ints(base));
    EXPECT_EQ(float_bits(t), float_bits(base));
    EXPECT_EQ(t.packed_flags, 0x80000001u);
    EXPECT_EQ(t.flags.to_ullong(), 0x80000001ull) << "flags 0 and 31, nothing above";

    const state_tag_t back = t.get_state_tag();
    EXPECT_EQ(ints(back), ints(base));
    EXPECT_EQ(float_bits(back), float_bits(base));
    EXPECT_EQ(back.packed_flags, 0x80000001u);
}

// get_state_tag takes its flags from the flag set and not from packed_flags: clearing bit 0 and
// setting bit 5 of 0x80000001 gives 0x80000020, even after packed_flags is overwritten with all
// ones.
TEST(state_tag, packed_flags_follow_the_flag_set) {
    StateTag t(record());
    t.flags.reset(0);
    t.flags.set(5);
    EXPECT_EQ(t.get_state_tag().packed_flags, 0x80000020u);
    EXPECT_EQ(t.packed_flags, 0x80000001u) << "the record part is not rewritten";
    t.packed_flags = 0xffffffffu;
    EXPECT_EQ(t.get_state_tag().packed_flags, 0x80000020u);
}

// The flag set holds bits above 31 but the record holds only 32, so conversion must throw; the tag
// must stay usable and convert again once the bit is cleared.
TEST(state_tag, a_flag_above_bit_31_does_not_fit_the_record) {
    for (int bit : {32, 40, 63}) {
        StateTag t(record());
        t.flags.set(bit);
        EXPECT_THROW(t.get_state_tag(), std::overflow_error) << bit;
        // The tag is as it was.
        EXPECT_EQ(t.flags.to_ullong(), 0x80000001ull | (1ull << bit));
        EXPECT_EQ(ints(t), ints(record()));
        t.flags.reset(bit);
        EXPECT_EQ(t.get_state_tag().packed_flags, 0x80000001u) << bit;
    }
}

TEST(state_tag, validity) {
    struct row {
        int line, origin, plane, valid;
    };
    // Each row moves one value below, or to the negative of, the smallest valid row (2, 540, 170);
    // values up to INT32_MAX stay valid.
    const std::vector<row> rows = {
        {2, 540, 170, 1}, {1, 540, 170, 0},      {2, 539, 170, 0},        {2, 540, 169, 0},
        {2, -540, 170, 0}, {2, 540, -170, 0},    {-2, 540, 170, 0},       {1000000, 591, 190, 1},
        {INT32_MAX, INT32_MAX, INT32_MAX, 1}, {INT32_MIN, 540, 170, 0},
    };
    for (const auto &r : rows) {
        StateTag t;
        t.fields[GM_FIELD_LINE_NUMBER] = r.line;
        t.fields[GM_FIELD_ORIGIN] = r.origin;
        t.fields[GM_FIELD_PLANE] = r.plane;
        EXPECT_EQ(t.is_valid(), r.valid) << r.line << " " << r.origin << " " << r.plane;
    }
}

} // namespace
