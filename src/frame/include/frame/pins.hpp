// The two pin models. A block declares its pins with the aliases at the end
// (bit_in, float_io, ...); which model they name is decided by the build
// (FRAME_ACCESSOR), so one funct body serves both builds:
//
//     ip.out.set(ip.in0.get() && ip.in1.get());
//
// classic:  the record field is a pointer to the value cell; plain loads and
//           stores. A float input reads as value + 0.0, so -0.0 reads as +0.0.
// accessor: the record field is a pin_handle; every access goes through the
//           barrier-aware accessors.
#pragma once

#include <type_traits>

#include "frame/accessors.hpp"

namespace frame {

template <class T> struct value_of { using type = T; };
template <> struct value_of<hal_bit_t> { using type = bool; };

template <class T> constexpr int type_code_of();
template <> constexpr int type_code_of<hal_bit_t>() { return HAL_BIT; }
template <> constexpr int type_code_of<hal_float_t>() { return HAL_FLOAT; }
template <> constexpr int type_code_of<hal_s32_t>() { return HAL_S32; }
template <> constexpr int type_code_of<hal_u32_t>() { return HAL_U32; }
template <> constexpr int type_code_of<hal_s64_t>() { return HAL_S64; }
template <> constexpr int type_code_of<hal_u64_t>() { return HAL_U64; }

namespace classic {

template <class T, int D> struct pin {
    using cell_type = T;
    using value_type = typename value_of<T>::type;
    static constexpr int type_code = type_code_of<T>();
    static constexpr int dir = D;
    static constexpr bool accessor = false;

    T *cell; // set by hal_pin_<type>_newf, re-pointed by the core when linked

    value_type get() const {
        T v = *static_cast<volatile T *>(cell);
        if constexpr (std::is_same_v<T, hal_float_t> && D == HAL_IN) return v + 0.0;
        else if constexpr (std::is_same_v<T, hal_bit_t>) return v != 0;
        else return v;
    }
    // A bit pin's byte as stored, for blocks that tell 1 from other non-zero bytes.
    hal_bit_t byte() const requires std::is_same_v<T, hal_bit_t> { return *static_cast<volatile T *>(cell); }
    value_type set(value_type v) const requires(D != HAL_IN) {
        *static_cast<volatile T *>(cell) = static_cast<T>(v);
        return v;
    }
};

} // namespace classic

namespace accessor {

template <class T> struct ops;
template <> struct ops<hal_bit_t> {
    static bool get(pin_handle h) { return bit_pin_get(h) != 0; }
    static bool set(pin_handle h, bool v) { return bit_pin_set(h, v ? 1 : 0) != 0; }
};
template <> struct ops<hal_s32_t> {
    static hal_s32_t get(pin_handle h) { return s32_pin_get(h); }
    static hal_s32_t set(pin_handle h, hal_s32_t v) { return s32_pin_set(h, v); }
};
template <> struct ops<hal_u32_t> {
    static hal_u32_t get(pin_handle h) { return u32_pin_get(h); }
    static hal_u32_t set(pin_handle h, hal_u32_t v) { return u32_pin_set(h, v); }
};
template <> struct ops<hal_float_t> {
    static hal_float_t get(pin_handle h) { return float_pin_get(h); }
    static hal_float_t set(pin_handle h, hal_float_t v) { return float_pin_set(h, v); }
};

template <class T, int D> struct pin {
    using cell_type = T;
    using value_type = typename value_of<T>::type;
    static constexpr int type_code = type_code_of<T>();
    static constexpr int dir = D;
    static constexpr bool accessor = true;
    static_assert(type_code <= HAL_U32, "the accessor model has no 64-bit pins");

    pin_handle handle; // set by halx_pin_<type>_newf

    value_type get() const { return ops<T>::get(handle); }
    // A bit pin's byte as stored, for blocks that tell 1 from other non-zero bytes.
    hal_bit_t byte() const requires std::is_same_v<T, hal_bit_t> { return bit_pin_get(handle); }
    value_type set(value_type v) const requires(D != HAL_IN) { return ops<T>::set(handle, v); }
};

} // namespace accessor

#ifndef FRAME_ACCESSOR
#define FRAME_ACCESSOR 0
#endif

#if FRAME_ACCESSOR
template <class T, int D> using model_pin = accessor::pin<T, D>;
#else
template <class T, int D> using model_pin = classic::pin<T, D>;
#endif

// True in the accessor build; for the few places where the builds differ.
inline constexpr bool accessor_build = FRAME_ACCESSOR != 0;

} // namespace frame

using bit_in = frame::model_pin<hal_bit_t, HAL_IN>;
using bit_out = frame::model_pin<hal_bit_t, HAL_OUT>;
using bit_io = frame::model_pin<hal_bit_t, HAL_IO>;
using float_in = frame::model_pin<hal_float_t, HAL_IN>;
using float_out = frame::model_pin<hal_float_t, HAL_OUT>;
using float_io = frame::model_pin<hal_float_t, HAL_IO>;
using s32_in = frame::model_pin<hal_s32_t, HAL_IN>;
using s32_out = frame::model_pin<hal_s32_t, HAL_OUT>;
using s32_io = frame::model_pin<hal_s32_t, HAL_IO>;
using u32_in = frame::model_pin<hal_u32_t, HAL_IN>;
using u32_out = frame::model_pin<hal_u32_t, HAL_OUT>;
using u32_io = frame::model_pin<hal_u32_t, HAL_IO>;
// 64-bit pins exist in the classic model only.
using s64_in = frame::classic::pin<hal_s64_t, HAL_IN>;
using s64_out = frame::classic::pin<hal_s64_t, HAL_OUT>;
using s64_io = frame::classic::pin<hal_s64_t, HAL_IO>;
using u64_in = frame::classic::pin<hal_u64_t, HAL_IN>;
using u64_out = frame::classic::pin<hal_u64_t, HAL_OUT>;
using u64_io = frame::classic::pin<hal_u64_t, HAL_IO>;
