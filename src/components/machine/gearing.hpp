// Electronic gearing between a master and a slave quadrature encoder: the
// decoder table and the records shared by master_slave_gearing (classic pins,
// channels in one hal_malloc block) and master_slave_gearingv2 (accessor pins,
// instances on one list in HAL shared memory).
//
// The error is kept as one signed integer in which a master step weighs
// master-teeth x slave-ppr and a slave step slave-teeth x master-ppr; divided
// by master-ppr x slave-ppr x slave-teeth it is the slave's lead over its
// geared position in slave revolutions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/pins.hpp"
#include "frame/shared_word.hpp"

namespace gearing {

// Indexed by (previous B, previous A, present B, present A) from bit 3 down to
// bit 0. Each entry is the next state: present A and B in bits 2 and 3 (the
// previous levels of the next call), bit 6 one forward step, bit 7 one
// reverse step. Forward is A leading: (A, B) = 00, 10, 11, 01, 00. Both
// inputs changing at once is no step.
inline constexpr uint8_t quadrature_step_table[16] = {
    0x00, 0x44, 0x88, 0x0C, 0x80, 0x04, 0x08, 0x4C,
    0x40, 0x04, 0x08, 0x8C, 0x00, 0x84, 0x48, 0x0C,
};
inline constexpr uint8_t step_forward = 0x40;
inline constexpr uint8_t step_reverse = 0x80;

// The next decoder state from the stored state and the present inputs.
inline uint8_t decode(uint8_t state, bool a, bool b) {
    return quadrature_step_table[(state | (a ? 1 : 0) | (b ? 2 : 0)) & 0x0F];
}

// One channel of master_slave_gearing; all channels lie in one array.
struct channel {
    frame::classic::pin<hal_bit_t, HAL_IN> master_a, master_b, slave_a, slave_b, enable;
    uint8_t master_state;
    uint8_t slave_state;
    // Written by one funct and read by the other, each word on its own
    // (frame::load_shared / store_shared): a sample call may combine the
    // increments of two different update calls.
    int32_t raw_error;        // wraps modulo 2^32
    int32_t master_increment; // master-teeth x slave-ppr
    int32_t slave_increment;  // slave-teeth x master-ppr
    double error_scale;       // master-ppr x slave-ppr x slave-teeth
    frame::classic::pin<hal_float_t, HAL_OUT> error;
    frame::classic::pin<hal_u32_t, HAL_IO> master_ppr, slave_ppr, master_teeth, slave_teeth;
};

// Links of the v2 instance list: offsets from hal_shmem_base.
struct shm_links {
    uint32_t next_offset;
    uint32_t prev_offset;
};

// One instance of master_slave_gearingv2, in HAL shared memory.
//
// The sample funct and the update funct may run on two threads. What crosses
// between them: `increments` (written by update, read by sample) as one
// single-copy-atomic 64-bit word, so a sample call always uses both weights
// of one update call; `raw_error` (written by sample, read by update) as one
// 32-bit word between full barriers. The decoder states belong to sample,
// `error_scale` to update.
struct encoder_pair {
    shm_links links;
    int32_t inst_id;
    alignas(8) uint64_t increments; // low half master increment, high half slave increment
    frame::accessor::pin<hal_bit_t, HAL_IN> master_a, master_b, slave_a, slave_b, enable;
    uint8_t master_state;
    uint8_t slave_state;
    double error_scale;
    frame::accessor::pin<hal_u32_t, HAL_IO> master_ppr, slave_ppr, master_teeth, slave_teeth;
    frame::accessor::pin<hal_float_t, HAL_OUT> error;
    int32_t raw_error;
};
static_assert(offsetof(encoder_pair, links) == 0, "a record's links come first");
static_assert(offsetof(encoder_pair, increments) % 8 == 0 && alignof(encoder_pair) == 8,
              "exclusive 64-bit accesses need an 8-byte aligned word");

// The divisor of the error, from the three counts in double: a 32-bit
// product would wrap (4096 x 4096 x 256 gives 0) and spoil the output.
inline double error_divisor(uint32_t master_ppr, uint32_t slave_ppr, uint32_t slave_teeth) {
    return static_cast<double>(master_ppr) * static_cast<double>(slave_ppr) * static_cast<double>(slave_teeth);
}

} // namespace gearing
