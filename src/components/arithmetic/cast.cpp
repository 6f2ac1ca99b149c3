// The conversion family: one component per ordered pair of pin types, all
// from this source. The build names the pair with CAST_PAIR (the module name,
// for example cast_float_s32), which picks one row of the table below.
//
// clamp true:  the row's bound tests are tried in order; the first that holds
//              writes its value to out and 1 to out-of-range. When none holds
//              out gets the conversion and out-of-range 0.
// clamp false: out gets the conversion, then the row's wrap-around check
//              decides whether the value survived; when it did not,
//              out-of-range is set to 1. This mode never clears the flag.
//
// The conversion itself follows from the pair of types (see convert()); the
// bounds are the values given for each pair, not the types' limits: several
// rows bound differently on purpose (cast_float_u32 at the s32 maximum,
// cast_s32_float and cast_s64_float at 0, cast_u64_float at 1).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

enum class cmp { gt, ge, lt };

template <class F> constexpr bool holds(cmp op, F in, F limit) {
    switch (op) {
    case cmp::gt: return in > limit;
    case cmp::ge: return in >= limit;
    case cmp::lt: return in < limit;
    }
    return false;
}

// How the wrap-around mode decides that the value did not survive.
enum class wrap {
    never,       // the flag is never set
    out_differs, // out, read back and taken to the input's type, differs from in
    in_outside,  // one of the row's checks on in holds
};

// A pair's rule. F and T are the value types of in and out (bool for a bit).
template <class F, class T> struct rule {
    using from = F;
    using to = T;
    struct bound { cmp op; F limit; T value; };
    struct check { cmp op; F limit; };

    int bound_count = 0;
    bound bounds[2]{};
    wrap wrap_mode = wrap::never;
    int check_count = 0;
    check checks[2]{};

    static constexpr rule of(std::initializer_list<bound> b, wrap w, std::initializer_list<check> c = {}) {
        rule r;
        for (const bound &x : b) r.bounds[r.bound_count++] = x;
        r.wrap_mode = w;
        for (const check &x : c) r.checks[r.check_count++] = x;
        return r;
    }
};

constexpr cmp gt = cmp::gt, ge = cmp::ge, lt = cmp::lt;
using s32 = int32_t;
using u32 = uint32_t;
using s64 = int64_t;
using u64 = uint64_t;

// The table: bound tests in order {test, limit, value written}; then the
// wrap-around check.
namespace pairs {
constexpr auto cast_bit_s32 = rule<bool, s32>::of({}, wrap::never);
constexpr auto cast_bit_u32 = rule<bool, u32>::of({}, wrap::never);
constexpr auto cast_bit_s64 = rule<bool, s64>::of({}, wrap::never);
constexpr auto cast_bit_u64 = rule<bool, u64>::of({}, wrap::never);
constexpr auto cast_float_s32 = rule<double, s32>::of(
    {{gt, 2147483647.0, 2147483647}, {lt, -2147483648.0, INT32_MIN}}, wrap::out_differs);
constexpr auto cast_float_u32 = rule<double, u32>::of(
    {{gt, 2147483647.0, 2147483647u}, {lt, 0.0, 0u}}, wrap::out_differs);
constexpr auto cast_float_s64 = rule<double, s64>::of(
    {{ge, 9223372036854775808.0, INT64_MAX}, {lt, -9223372036854775808.0, INT64_MIN}}, wrap::out_differs);
constexpr auto cast_float_u64 = rule<double, u64>::of(
    {{ge, 18446744073709551616.0, UINT64_MAX}, {lt, 0.0, 0u}}, wrap::out_differs);
constexpr auto cast_s32_bit = rule<s32, bool>::of(
    {{gt, 1, true}, {lt, 0, false}}, wrap::in_outside, {{lt, 0}, {gt, 1}}); // neither 0 nor 1
constexpr auto cast_s32_float = rule<s32, double>::of({{lt, 0, 0.0}}, wrap::never);
constexpr auto cast_s32_u32 = rule<s32, u32>::of({{lt, 0, 0u}}, wrap::never);
constexpr auto cast_u32_bit = rule<u32, bool>::of({{gt, 1u, true}}, wrap::in_outside, {{gt, 1u}});
constexpr auto cast_u32_float = rule<u32, double>::of({}, wrap::never);
constexpr auto cast_u32_s32 = rule<u32, s32>::of({{ge, 2147483648u, 2147483647}}, wrap::never);
constexpr auto cast_s64_bit = rule<s64, bool>::of(
    {{ge, 2, true}, {lt, 0, false}}, wrap::in_outside, {{lt, 0}, {gt, 1}}); // neither 0 nor 1
constexpr auto cast_s64_float = rule<s64, double>::of({{lt, 0, 0.0}}, wrap::never);
constexpr auto cast_s64_s32 = rule<s64, s32>::of(
    {{ge, 2147483648, 2147483647}, {lt, -2147483648, INT32_MIN}}, wrap::out_differs); // sign extension
constexpr auto cast_s64_u32 = rule<s64, u32>::of(
    {{ge, 4294967296, 4294967295u}, {lt, 0, 0u}}, wrap::in_outside, {{lt, 0}, {ge, 4294967296}});
constexpr auto cast_s64_u64 = rule<s64, u64>::of({{lt, 0, 0u}}, wrap::never);
constexpr auto cast_u64_bit = rule<u64, bool>::of({{ge, 2u, true}}, wrap::in_outside, {{ge, 2u}});
constexpr auto cast_u64_float = rule<u64, double>::of({{ge, 2u, 1.0}}, wrap::never); // bound 1, as for a bit
constexpr auto cast_u64_s32 = rule<u64, s32>::of(
    {{ge, 2147483648u, 2147483647}}, wrap::in_outside, {{ge, 2147483648u}});
constexpr auto cast_u64_s64 = rule<u64, s64>::of({{ge, 9223372036854775808u, INT64_MAX}}, wrap::never);
constexpr auto cast_u64_u32 = rule<u64, u32>::of(
    {{ge, 4294967296u, 4294967295u}}, wrap::in_outside, {{ge, 4294967296u}});
} // namespace pairs

constexpr const auto &R = pairs::CAST_PAIR;
using F = typename std::remove_cvref_t<decltype(R)>::from;
using T = typename std::remove_cvref_t<decltype(R)>::to;

// The conversion of the pair, the same in both modes. Float to s32, u32 and
// u64 truncates toward zero and saturates at the type's limits, NaN giving 0
// (for u64 this is also what splitting into two 32-bit words gives). Float
// to s64 applies the sign to the saturated u64 magnitude, so magnitudes of
// 2^63 and more wrap.
template <class From, class To> constexpr To convert(From in) {
    if constexpr (std::is_same_v<To, bool>) return in != 0; // any non-zero value is 1
    else if constexpr (std::is_same_v<From, bool>) return in ? 1 : 0;
    else if constexpr (std::is_same_v<To, double>) return static_cast<double>(in); // nearest, ties to even
    else if constexpr (std::is_same_v<From, double>) {
        if constexpr (std::is_same_v<To, s32>) return frame::sat_s32(in);
        else if constexpr (std::is_same_v<To, u32>) return frame::sat_u32(in);
        else if constexpr (std::is_same_v<To, u64>) return frame::sat_u64(in);
        else return frame::wrap_s64(in);
    } else {
        // Integer to integer: the low bits, or the same bits at equal width.
        return static_cast<To>(static_cast<std::make_unsigned_t<To>>(in));
    }
}

template <class V> using cell = std::conditional_t<std::is_same_v<V, bool>, hal_bit_t, V>;

struct cast {
    frame::classic::pin<cell<F>, HAL_IN> in;
    frame::classic::pin<cell<T>, HAL_OUT> out;
    frame::classic::pin<hal_bit_t, HAL_OUT> out_of_range;
    frame::classic::pin<hal_bit_t, HAL_IO> clamp;
    frame::locals local;
};

void update(cast &ip, long) {
    const F in = ip.in.get();
    if (ip.clamp.get()) {
        for (int i = 0; i < R.bound_count; ++i) {
            if (holds(R.bounds[i].op, in, R.bounds[i].limit)) {
                ip.out.set(R.bounds[i].value);
                ip.out_of_range.set(true);
                return;
            }
        }
        ip.out.set(convert<F, T>(in));
        ip.out_of_range.set(false);
        return;
    }
    ip.out.set(convert<F, T>(in));
    bool lost = false;
    if constexpr (R.wrap_mode == wrap::out_differs) {
        lost = static_cast<F>(ip.out.get()) != in; // NaN in: always differs
    } else if constexpr (R.wrap_mode == wrap::in_outside) {
        for (int i = 0; i < R.check_count; ++i) lost = lost || holds(R.checks[i].op, in, R.checks[i].limit);
    }
    if (lost) ip.out_of_range.set(true);
}

constexpr auto block = frame::block<cast>(
    frame::pins(frame::pin<&cast::in>("%s.in"),
                frame::pin<&cast::out>("%s.out"),
                frame::pin<&cast::out_of_range>("%s.out-of-range"),
                frame::pin<&cast::clamp>("%s.clamp")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
