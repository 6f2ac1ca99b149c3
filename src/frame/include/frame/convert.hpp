// Shared numeric helpers for funct bodies.
//
// Double-to-integer conversions truncate toward zero and saturate at the
// target's limits; NaN gives 0. A plain cast outside the range is undefined
// behaviour in C++ and gives different results on x86_64 and ARM.
// Wrapping integer arithmetic is done in the unsigned type, where it is
// defined, and converted back.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace frame {

template <class I> constexpr I saturate(double v) {
    static_assert(std::is_integral_v<I>);
    if (v != v) return 0;
    // The limits as doubles: max()+1 is a power of two and exact.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi_excl = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
    if (v <= lo) return std::numeric_limits<I>::min();
    if (v >= hi_excl) return std::numeric_limits<I>::max();
    return static_cast<I>(v); // in range: truncates toward zero
}

constexpr int32_t sat_s32(double v) { return saturate<int32_t>(v); }
constexpr uint32_t sat_u32(double v) { return saturate<uint32_t>(v); }
constexpr int64_t sat_s64(double v) { return saturate<int64_t>(v); }
constexpr uint64_t sat_u64(double v) { return saturate<uint64_t>(v); }

template <class I> constexpr I wrapping_add(I a, I b) {
    using U = std::make_unsigned_t<I>;
    return static_cast<I>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}
template <class I> constexpr I wrapping_sub(I a, I b) {
    using U = std::make_unsigned_t<I>;
    return static_cast<I>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}
template <class I> constexpr I wrapping_neg(I a) {
    using U = std::make_unsigned_t<I>;
    return static_cast<I>(static_cast<U>(U(0) - static_cast<U>(a)));
}
template <class I> constexpr I wrapping_mul(I a, I b) {
    using U = std::make_unsigned_t<I>;
    using W = std::conditional_t<(sizeof(U) < sizeof(unsigned)), unsigned, U>; // no int promotion
    return static_cast<I>(static_cast<U>(static_cast<W>(static_cast<U>(a)) * static_cast<W>(static_cast<U>(b))));
}

// Double to s64 by way of its magnitude: the magnitude truncated toward zero
// and saturated as a u64 (2^64 and more give 2^64 - 1), then the sign applied
// in two's complement. So magnitudes from 2^63 up wrap (1e19 gives
// 1e19 - 2^64, 1e30 gives -1, -1e30 gives 1); NaN gives 0.
constexpr int64_t wrap_s64(double v) {
    if (v != v) return 0;
    bool neg = v < 0.0;
    uint64_t u = sat_u64(neg ? -v : v);
    if (neg) u = 0 - u;
    return static_cast<int64_t>(u);
}
static_assert(wrap_s64(-3.7) == -3);
static_assert(wrap_s64(9223372036854775808.0) == INT64_MIN);
static_assert(wrap_s64(-9223372036854775808.0) == INT64_MIN);
static_assert(wrap_s64(1e19) == static_cast<int64_t>(10000000000000000000u));
static_assert(wrap_s64(1e30) == -1 && wrap_s64(-1e30) == 1);

// Double to s32 through wrap_s64: the low 32 bits of the 64-bit result, so
// values beyond the s32 range wrap modulo 2^32 (1e30 gives -1, -1e30 gives 1);
// NaN gives 0.
constexpr int32_t wrap_s32(double v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wrap_s64(v))));
}

static_assert(sat_s32(2147483647.9) == 2147483647);
static_assert(wrap_s32(-3.7) == -3);
static_assert(wrap_s32(2147483648.5) == -2147483647 - 1);
static_assert(wrap_s32(4294967297.0) == 1);
static_assert(wrap_s32(1e30) == -1 && wrap_s32(-1e30) == 1);
static_assert(sat_s32(-2147483648.5) == -2147483647 - 1);
static_assert(sat_s32(-1.9) == -1);
static_assert(sat_u32(-0.5) == 0);
static_assert(sat_u32(4294967296.0) == 4294967295u);
static_assert(sat_u64(1e30) == UINT64_MAX);
static_assert(sat_s64(-1e30) == INT64_MIN);
static_assert(wrapping_add<int32_t>(INT32_MAX, 1) == INT32_MIN);

} // namespace frame
