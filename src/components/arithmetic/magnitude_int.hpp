// Absolute value of a signed integer input with sign flags, shared by the
// s32 and s64 magnitude blocks.
#pragma once

#include <limits>

namespace arithmetic {

// |x|, except that the most negative value, whose magnitude has no
// representation, gives the largest positive value rather than staying
// negative.
template <class I> constexpr I saturating_abs(I x) {
    if (x >= 0) return x;
    if (x == std::numeric_limits<I>::min()) return std::numeric_limits<I>::max();
    return -x;
}

// sign, out, is-positive and is-negative, written in that order.
template <class R> void magnitude(R &ip) {
    auto x = ip.in.get();
    ip.sign.set(x < 0);
    ip.out.set(saturating_abs(x));
    ip.is_positive.set(x > 0);
    ip.is_negative.set(x < 0);
}

} // namespace arithmetic
