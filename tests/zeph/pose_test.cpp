// The nine-coordinate position and the pose record helpers.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "nine_axis_point.hpp"
#include "placement.h"

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_ = std::numeric_limits<double>::infinity();

// The nine coordinates of a position, in order, as bit patterns so that
// -0.0 and NaN compare exactly.
std::vector<uint64_t> bits(const NINE_AXIS_POINT &p) {
    std::vector<uint64_t> r;
    for (double q : {p.x, p.y, p.z, p.a, p.b, p.c, p.u, p.v, p.w}) r.push_back(std::bit_cast<uint64_t>(q));
    return r;
}

std::vector<uint64_t> bits(const Placement &p) {
    std::vector<uint64_t> r;
    for (double q : {p.tran.x, p.tran.y, p.tran.z, p.a, p.b, p.c, p.u, p.v, p.w})
        r.push_back(std::bit_cast<uint64_t>(q));
    return r;
}

std::vector<uint64_t> values(const std::vector<double> &q) {
    std::vector<uint64_t> r;
    for (double v : q) r.push_back(std::bit_cast<uint64_t>(v));
    return r;
}

Placement pose(double x, double y, double z, double a, double b, double c, double u, double v, double w) {
    Placement p;
    p.tran = {x, y, z};
    p.a = a;
    p.b = b;
    p.c = c;
    p.u = u;
    p.v = v;
    p.w = w;
    return p;
}

// Distinct values, so a coordinate that lands in the wrong place shows.
const NINE_AXIS_POINT p1(1, 2, 3, 4, 5, 6, 7, 8, 9);
const Placement pose1 = pose(10, 20, 30, 40, 50, 60, 70, 80, 90);

// Each row builds a position one way. Missing coordinates read as 0, while -0.0 and NaN passed in
// come back bit for bit.
TEST(nine_axis_point, constructors) {
    struct row {
        const char *what;
        NINE_AXIS_POINT p;
        std::vector<uint64_t> expect;
    };
    const std::vector<row> rows = {
        {"no arguments", NINE_AXIS_POINT(), values({0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"nine doubles", NINE_AXIS_POINT(1, -2, 3, -0.0, 5, 6, 7, 8, nan_), values({1, -2, 3, -0.0, 5, 6, 7, 8, nan_})},
        {"pose record", NINE_AXIS_POINT(pose1), values({10, 20, 30, 40, 50, 60, 70, 80, 90})},
        {"one vector", NINE_AXIS_POINT(PM_CARTESIAN(1, 2, 3)), values({1, 2, 3, 0, 0, 0, 0, 0, 0})},
        {"two vectors", NINE_AXIS_POINT(PM_CARTESIAN(1, 2, 3), PM_CARTESIAN(4, 5, 6)),
         values({1, 2, 3, 4, 5, 6, 0, 0, 0})},
    };
    for (const auto &r : rows) EXPECT_EQ(bits(r.p), r.expect) << r.what;
}

// Equality is plain double comparison on each coordinate, so +0.0 equals -0.0, infinities of the
// same sign are equal, and any NaN makes the pair unequal.
TEST(nine_axis_point, equality_is_ieee_equality_of_all_nine) {
    struct row {
        const char *what;
        NINE_AXIS_POINT p, q;
        bool equal;
    };
    std::vector<row> rows = {
        {"same values", p1, p1, true},
        {"+0.0 and -0.0", NINE_AXIS_POINT(0, 0, 0, 0, 0, 0, 0, 0, 0),
         NINE_AXIS_POINT(-0.0, 0, 0, 0, -0.0, 0, 0, 0, -0.0), true},
        {"differs in x only", p1, NINE_AXIS_POINT(1.5, 2, 3, 4, 5, 6, 7, 8, 9), false},
        {"differs in w only", p1, NINE_AXIS_POINT(1, 2, 3, 4, 5, 6, 7, 8, 9.5), false},
        {"infinities", NINE_AXIS_POINT(inf_, 0, 0, 0, 0, 0, 0, 0, -inf_),
         NINE_AXIS_POINT(inf_, 0, 0, 0, 0, 0, 0, 0, -inf_), true},
    };
    // A position holding NaN is not equal even to itself, wherever the NaN is.
    for (int i = 0; i < 9; ++i) {
        // NaN is written into each of the nine slots in turn through operator[], so every
        // coordinate's comparison is exercised.
        NINE_AXIS_POINT n = p1;
        n[i] = nan_;
        rows.push_back({"NaN against itself", n, n, false});
    }
    for (const auto &r : rows) {
        // Both operators are checked, so != must be the exact negation of == in every row.
        EXPECT_EQ(r.p == r.q, r.equal) << r.what;
        EXPECT_EQ(r.p != r.q, !r.equal) << r.what;
    }
}

TEST(nine_axis_point, addition_and_subtraction) {
    const NINE_AXIS_POINT q(0.25, -1, 1e10, 3, -4, 0.5, 100, -7, 2);
    // 1e10 + 3 is exact in a double, so z keeps full precision and the round trip below returns to
    // 3.
    EXPECT_EQ(bits(p1 + q), values({1.25, 1, 1e10 + 3, 7, 1, 6.5, 107, 1, 11}));
    EXPECT_EQ(bits(p1 - q), values({0.75, 3, 3 - 1e10, 1, 9, 5.5, -93, 15, 7}));
    // Adding q and then subtracting it gives back p1 exactly, because no coordinate loses bits on
    // the way.
    EXPECT_TRUE(p1 + q - q == p1);
    EXPECT_EQ(bits(p1), values({1, 2, 3, 4, 5, 6, 7, 8, 9})) << "the operands stay as they were";

    // With a pose record: tran.x goes to x, .. w to w.
    EXPECT_EQ(bits(p1 + pose1), values({11, 22, 33, 44, 55, 66, 77, 88, 99}));
    // The point comes first in the subtraction: x is 1 - 10 = -9.
    EXPECT_EQ(bits(p1 - pose1), values({-9, -18, -27, -36, -45, -54, -63, -72, -81}));

    NINE_AXIS_POINT r = p1;
    // Compound operators return the left operand itself, so they can be chained or compared by
    // address.
    EXPECT_EQ(&(r += pose1), &r);
    EXPECT_EQ(bits(r), values({11, 22, 33, 44, 55, 66, 77, 88, 99}));
    EXPECT_EQ(&(r -= pose1), &r);
    EXPECT_EQ(bits(r), bits(p1));
    EXPECT_EQ(&(r += q), &r);
    EXPECT_EQ(&(r -= q), &r);
    EXPECT_TRUE(r == p1);
}

TEST(nine_axis_point, magnitudes) {
    const NINE_AXIS_POINT p(-1, 2, -3, 0, -0.0, 5, -6, 7, -8);
    // Bit patterns are compared here, so the -0.0 in b must come out as +0.0, not just compare
    // equal to it.
    EXPECT_EQ(bits(p.magnitude_float()), values({1, 2, 3, 0, 0, 5, 6, 7, 8})) << "every zero positive";
    // The sign bit is cleared on NaN and infinity too.
    const NINE_AXIS_POINT special(-nan_, -inf_, 0, 0, 0, 0, 0, 0, 0);
    // The expected value is the input NaN's own pattern with only bit 63, the sign, cleared.
    EXPECT_EQ(bits(special.magnitude_float())[0], std::bit_cast<uint64_t>(-nan_) & ~(1ull << 63));
    EXPECT_EQ(special.magnitude_float().y, inf_);

    const NINE_AXIS_POINT q(4, 2, 5, 4, 5, 6, 7, 8, 19);
    // Each coordinate is |p1 - q|: x is |1 - 4| = 3 and w is |9 - 19| = 10.
    EXPECT_EQ(bits(p1.magnitude_floatdiff(q)), values({3, 0, 2, 0, 0, 0, 0, 0, 10}));
}

// The rows show NaN never wins: a NaN in x or w is passed over, -inf loses, +inf wins. Only an
// all-NaN position yields NaN.
TEST(nine_axis_point, max_is_the_largest_signed_coordinate) {
    struct row {
        NINE_AXIS_POINT p;
        double expect;
    };
    const std::vector<row> rows = {
        {NINE_AXIS_POINT(-5, -2, -9, -1, -7, -3, -4, -6, -8), -1},
        {NINE_AXIS_POINT(-100, 1, 0, 0, 0, 0, 0, 0, 0), 1},
        {NINE_AXIS_POINT(0, 0, 0, 0, 0, 0, 0, 0, 3), 3},
        {NINE_AXIS_POINT(4, 0, 0, 0, 0, 0, 0, 0, 0), 4},
        {NINE_AXIS_POINT(nan_, -2, -9, -1, -7, -3, -4, -6, -8), -1},
        {NINE_AXIS_POINT(1, 2, 3, 4, 5, 6, 7, 8, nan_), 8},
        {NINE_AXIS_POINT(1, -inf_, 3, inf_, 5, 6, 7, 8, 9), inf_},
    };
    // The message shows x and w, the two places where the rows put their NaN.
    for (const auto &r : rows) EXPECT_EQ(r.p.max(), r.expect) << r.p.x << " " << r.p.w;
    NINE_AXIS_POINT all_nan(nan_, nan_, nan_, nan_, nan_, nan_, nan_, nan_, nan_);
    EXPECT_TRUE(std::isnan(all_nan.max()));
}

TEST(nine_axis_point, indexing) {
    NINE_AXIS_POINT p = p1;
    double *members[] = {&p.x, &p.y, &p.z, &p.a, &p.b, &p.c, &p.u, &p.v, &p.w};
    // Stdout is captured to prove that valid indices print nothing.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(&p[i], members[i]) << i;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Every other index reaches one spare value shared by all positions.
    NINE_AXIS_POINT q;
    testing::internal::CaptureStdout();
    // Five out-of-range accesses follow, at 9, 20, -1, INT_MIN and INT_MAX. Each prints one
    // "noelement!" line, hence the five expected lines.
    double &spare = p[9];
    spare = 7;
    // The 7 written through p[9] is read back through q[20], so both indices reach the same
    // storage.
    EXPECT_EQ(q[20], 7);
    EXPECT_EQ(&p[-1], &spare);
    EXPECT_EQ(&q[INT_MIN], &spare);
    EXPECT_EQ(&q[INT_MAX], &spare);
    std::string five;
    for (int i = 0; i < 5; ++i) five += "noelement!\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), five);
    // The writes went to the spare slot only, so none of p's own coordinates changed.
    EXPECT_EQ(bits(p), bits(p1)) << "no coordinate changed";
}

TEST(nine_axis_point, conversions) {
    // toPlacement keeps the order: x, y, z go to tran and a through w to their namesakes.
    EXPECT_EQ(bits(p1.toPlacement()), bits(pose(1, 2, 3, 4, 5, 6, 7, 8, 9)));
    struct row {
        PM_CARTESIAN v;
        double x, y, z;
    };
    for (const auto &r : {row{p1.xyz(), 1, 2, 3}, row{p1.abc(), 4, 5, 6}, row{p1.uvw(), 7, 8, 9}}) {
        EXPECT_EQ(r.v.x, r.x);
        EXPECT_EQ(r.v.y, r.y);
        EXPECT_EQ(r.v.z, r.z);
    }
    NINE_AXIS_POINT p = p1;
    // set_xyz replaces only the first three coordinates; a through w stay 4 to 9.
    p.set_xyz(PM_CARTESIAN(-1, -2, -3));
    EXPECT_EQ(bits(p), values({-1, -2, -3, 4, 5, 6, 7, 8, 9}));
}

// The output is each name, a space, the value and a space, with six significant digits. So
// 123456789 prints as 1.23457e+08 and 1/3 as 0.333333.
TEST(nine_axis_point, print) {
    struct row {
        NINE_AXIS_POINT p;
        const char *text;
    };
    const std::vector<row> rows = {
        {NINE_AXIS_POINT(0, 0, 0, 0, 0, 0, 0, 0, 0), "x 0 y 0 z 0 a 0 b 0 c 0 u 0 v 0 w 0 "},
        {NINE_AXIS_POINT(1.5, -2, 1e20, 0.0001, -0.0, inf_, 123456789, 1.0 / 3, nan_),
         "x 1.5 y -2 z 1e+20 a 0.0001 b -0 c inf u 1.23457e+08 v 0.333333 w nan "},
    };
    for (const auto &r : rows) {
        testing::internal::CaptureStdout();
        r.p.print();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.text);
    }
}

TEST(placement, zero) {
    // Zeroing also overwrites the NaN and turns -0.0 into +0.0, which the bit comparison tells
    // apart.
    Placement p = pose(nan_, 1, 2, 3, 4, 5, 6, 7, -0.0);
    placementZero(&p);
    EXPECT_EQ(bits(p), values({0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(placement, add_and_subtract) {
    const Placement q = pose(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // out starts as all NaN, so any coordinate the call fails to write shows up.
    Placement out = pose(nan_, nan_, nan_, nan_, nan_, nan_, nan_, nan_, nan_);
    EXPECT_EQ(placementAdd(&pose1, &q, &out), 0);
    EXPECT_EQ(bits(out), values({11, 22, 33, 44, 55, 66, 77, 88, 99}));
    EXPECT_EQ(placementSub(&pose1, &q, &out), 0);
    EXPECT_EQ(bits(out), values({9, 18, 27, 36, 45, 54, 63, 72, 81}));

    // The result may be the first operand; an operand added to itself doubles.
    Placement p = pose1;
    // The same object is both operands and the result, so the call must give correct results when
    // its arguments alias.
    EXPECT_EQ(placementSelfAdd(&p, &p), 0);
    EXPECT_EQ(bits(p), values({20, 40, 60, 80, 100, 120, 140, 160, 180}));
    EXPECT_EQ(placementSelfSub(&p, &pose1), 0);
    EXPECT_EQ(bits(p), bits(pose1));
    EXPECT_EQ(placementSelfSub(&p, &p), 0);
    EXPECT_EQ(bits(p), values({0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Arithmetic follows IEEE rules and nothing reports it.
    Placement big = pose(inf_, 0, 0, 0, 0, 0, 0, 0, 1);
    Placement neg = pose(-inf_, 0, 0, 0, 0, 0, 0, 0, nan_);
    // inf + -inf gives NaN in x, and 1 + NaN gives NaN in w, yet the call still returns 0.
    EXPECT_EQ(placementAdd(&big, &neg, &out), 0);
    EXPECT_TRUE(std::isnan(out.tran.x));
    EXPECT_TRUE(std::isnan(out.w));
}

TEST(placement, split_and_join) {
    PmCartesian xyz, abc, uvw;
    // pose1 is split into three triples and joined back into a zeroed record. The round trip must
    // restore every bit.
    EXPECT_EQ(placementToPmCartesian(&pose1, &xyz, &abc, &uvw), 0);
    Placement back;
    placementZero(&back);
    EXPECT_EQ(pmCartesianToPlacement(&xyz, &abc, &uvw, &back), 0);
    EXPECT_EQ(bits(back), bits(pose1));
    // The split triples, read in order, must match pose1's nine coordinates exactly.
    EXPECT_EQ(values({xyz.x, xyz.y, xyz.z, abc.x, abc.y, abc.z, uvw.x, uvw.y, uvw.z}), bits(pose1));

    // Each Set changes its own three coordinates and no other; each Get reads them.
    const PmCartesian v = {-1, -0.0, nan_};
    struct row {
        int (*set)(const PmCartesian *, Placement *);
        int (*get)(const Placement *, PmCartesian *);
        // after_set holds the full nine coordinates expected after the Set, starting from pose1.
        std::vector<uint64_t> after_set;
    };
    const std::vector<row> rows = {
        {placementSetXYZ, placementGetXYZ, values({-1, -0.0, nan_, 40, 50, 60, 70, 80, 90})},
        {placementSetABC, placementGetABC, values({10, 20, 30, -1, -0.0, nan_, 70, 80, 90})},
        {placementSetUVW, placementGetUVW, values({10, 20, 30, 40, 50, 60, -1, -0.0, nan_})},
    };
    for (const auto &r : rows) {
        Placement p = pose1;
        // v holds -1, -0.0 and NaN, so the bit check catches a lost zero sign or an altered NaN.
        EXPECT_EQ(r.set(&v, &p), 0);
        EXPECT_EQ(bits(p), r.after_set);
        PmCartesian got = {0, 0, 0};
        EXPECT_EQ(r.get(&p, &got), 0);
        EXPECT_EQ(values({got.x, got.y, got.z}), values({v.x, v.y, v.z}));
    }
}

// The rows match the Euclidean length over all nine coordinates: (3, 4) gives 5, nine ones give
// sqrt(9) = 3, and -inf gives inf.
TEST(placement, magnitude) {
    struct row {
        Placement p;
        double expect;
    };
    const std::vector<row> rows = {
        {pose(3, 4, 0, 0, 0, 0, 0, 0, 0), 5},
        {pose(1, 1, 1, 1, 1, 1, 1, 1, 1), 3},
        {pose(0, 0, 0, 0, 0, 0, 0, 0, -12), 12},
        {pose(0, 0, 0, 0, 0, 0, 0, 0, 0), 0},
        {pose(0, 0, 0, -inf_, 0, 0, 0, 0, 0), inf_},
    };
    for (const auto &r : rows) {
        // m starts at -1, so a call that never writes it fails the comparison.
        double m = -1;
        EXPECT_EQ(placementMagnitude(&r.p, &m), 0);
        EXPECT_EQ(m, r.expect);
    }
}

TEST(placement, validity) {
    // A null pointer is reported as invalid rather than dereferenced.
    EXPECT_EQ(placementValid(nullptr), 0);
    EXPECT_EQ(placementValid(&pose1), 1);
    // For each slot, NaN makes the record invalid, while -inf leaves it valid: only NaN is
    // rejected.
    for (int i = 0; i < 9; ++i) {
        // The record is edited through the position's operator[] and then converted back, since it
        // has no indexed access of its own.
        NINE_AXIS_POINT n(pose1);
        n[i] = nan_;
        Placement p = n.toPlacement();
        EXPECT_EQ(placementValid(&p), 0) << "NaN at " << i;
        n[i] = -inf_;
        p = n.toPlacement();
        EXPECT_EQ(placementValid(&p), 1) << "infinity at " << i;
    }
}

} // namespace
