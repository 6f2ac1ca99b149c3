// Classic pins of blocks whose read funct and write funct may run on two
// different threads (their shared record words use frame/shared_word.hpp).
// Every pin access is one single-copy-atomic load or store (relaxed), so a
// double never tears between the two halves of its word and the two functs
// never race on a plain memory access. On the target these are the same
// loads and stores as the classic model's, and ldrexd/strexd for doubles.
#pragma once

#include <type_traits>

#include "frame/pins.hpp"
#include "frame/shared_word.hpp"

namespace machine {

// A classic pin reached with atomic loads and stores. A float input still
// reads as its value + 0.0, as every classic float input does.
template <class T, int D> struct shared_pin : frame::classic::pin<T, D> {
    using value_type = typename frame::classic::pin<T, D>::value_type;

    value_type get() const {
        T v;
        __atomic_load(this->cell, &v, __ATOMIC_RELAXED);
        if constexpr (std::is_same_v<T, hal_float_t> && D == HAL_IN) return v + 0.0;
        else if constexpr (std::is_same_v<T, hal_bit_t>) return v != 0;
        else return v;
    }
    value_type set(value_type v) const requires(D != HAL_IN) {
        T c = static_cast<T>(v);
        __atomic_store(this->cell, &c, __ATOMIC_RELAXED);
        return v;
    }
};

// The end of the coupled-joint blocks' write funct: every joint is
// commanded to the axis command less its own offset, and the offset shown.
template <class Record> void command_joints(Record &ip, int joints, double cmd) {
    for (int i = 0; i < joints; ++i) {
        const double off = frame::load_shared(ip.joint_offset[i]);
        ip.joint_pos_cmd[i].set(cmd - off);
        ip.joint_offset_out[i].set(off);
    }
}

} // namespace machine

using shared_bit_in = machine::shared_pin<hal_bit_t, HAL_IN>;
using shared_bit_out = machine::shared_pin<hal_bit_t, HAL_OUT>;
using shared_float_in = machine::shared_pin<hal_float_t, HAL_IN>;
using shared_float_out = machine::shared_pin<hal_float_t, HAL_OUT>;
using shared_float_io = machine::shared_pin<hal_float_t, HAL_IO>;
using shared_s32_in = machine::shared_pin<hal_s32_t, HAL_IN>;
using shared_s32_out = machine::shared_pin<hal_s32_t, HAL_OUT>;
using shared_u32_io = machine::shared_pin<hal_u32_t, HAL_IO>;
using shared_bit_io = machine::shared_pin<hal_bit_t, HAL_IO>;
