// Barrier-aware pin accessors of the accessor pin model.
//
// A pin handle is the offset of the core's pin descriptor from hal_shmem_base;
// every access finds the value cell anew through the descriptor's word at byte
// 24, so a pin the core re-links between two calls is followed at once.
// Bit and integer accesses have a full barrier on both sides; a float load has
// one after it (and one before when the descriptor asks), and floats move as
// single-copy-atomic doublewords (ldrexd/strexd on 32-bit ARM).
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/platform_api.h"

namespace frame {

// The pin model asks for a full barrier at fixed places around each access,
// not for an ordering on the value cell: the barrier orders the funct's other
// memory accesses, and a descriptor flag may ask for more. So it stays a
// standalone fence. The thread sanitizer cannot follow standalone fences and
// warns about each one; the warning is silenced here alone, and every
// protocol of our own between threads uses orderings on its atomic objects,
// which the sanitizer does check.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
inline void barrier() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

inline void *shmem_ptr(uint32_t offset) { return hal_shmem_base + offset; }

inline int pin_wants_read_barrier(const pin_descriptor *d) { return (d->flags >> 6) & 1; }
inline int pin_wants_write_barrier(const pin_descriptor *d) { return (d->flags >> 7) & 1; }
inline int pin_handle_is_null(pin_handle h) { return h == 0; }

inline const pin_descriptor *desc_of(pin_handle h) {
    return static_cast<const pin_descriptor *>(shmem_ptr(h));
}
template <class T> inline T *cell_of(const pin_descriptor *d) {
    return static_cast<T *>(shmem_ptr(d->data_ptr));
}

// Word-sized cells (bit, s32, u32): barrier, access, barrier.
template <class T> inline T word_desc_set(const pin_descriptor *d, T value) {
    T *cell = cell_of<T>(d);
    barrier();
    __atomic_store_n(cell, value, __ATOMIC_RELAXED);
    barrier();
    if (pin_wants_write_barrier(d)) barrier();
    return value;
}
template <class T> inline T word_desc_get(const pin_descriptor *d) {
    T *cell = cell_of<T>(d);
    if (pin_wants_read_barrier(d)) barrier();
    barrier();
    T v = __atomic_load_n(cell, __ATOMIC_RELAXED);
    barrier();
    return v;
}

inline hal_bit_t bit_pin_desc_set(const pin_descriptor *d, hal_bit_t v) { return word_desc_set<hal_bit_t>(d, v); }
inline hal_bit_t bit_pin_desc_get(const pin_descriptor *d) { return word_desc_get<hal_bit_t>(d); }
inline hal_s32_t s32_pin_desc_set(const pin_descriptor *d, hal_s32_t v) { return word_desc_set<hal_s32_t>(d, v); }
inline hal_s32_t s32_pin_desc_get(const pin_descriptor *d) { return word_desc_get<hal_s32_t>(d); }
inline hal_u32_t u32_pin_desc_set(const pin_descriptor *d, hal_u32_t v) { return word_desc_set<hal_u32_t>(d, v); }
inline hal_u32_t u32_pin_desc_get(const pin_descriptor *d) { return word_desc_get<hal_u32_t>(d); }

inline hal_float_t float_pin_desc_set(const pin_descriptor *d, hal_float_t v) {
    uint64_t *cell = cell_of<uint64_t>(d);
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    barrier();
    (void)__atomic_exchange_n(cell, bits, __ATOMIC_RELAXED);
    barrier();
    if (pin_wants_write_barrier(d)) barrier();
    return v;
}
inline hal_float_t float_pin_desc_get(const pin_descriptor *d) {
    uint64_t *cell = cell_of<uint64_t>(d);
    if (pin_wants_read_barrier(d)) barrier();
    uint64_t bits = __atomic_load_n(cell, __ATOMIC_RELAXED);
    barrier();
    hal_float_t v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline hal_bit_t bit_pin_set(pin_handle h, hal_bit_t v) { return bit_pin_desc_set(desc_of(h), v); }
inline hal_bit_t bit_pin_get(pin_handle h) { return bit_pin_desc_get(desc_of(h)); }
inline hal_s32_t s32_pin_set(pin_handle h, hal_s32_t v) { return s32_pin_desc_set(desc_of(h), v); }
inline hal_s32_t s32_pin_get(pin_handle h) { return s32_pin_desc_get(desc_of(h)); }
inline hal_u32_t u32_pin_set(pin_handle h, hal_u32_t v) { return u32_pin_desc_set(desc_of(h), v); }
inline hal_u32_t u32_pin_get(pin_handle h) { return u32_pin_desc_get(desc_of(h)); }
inline hal_float_t float_pin_set(pin_handle h, hal_float_t v) { return float_pin_desc_set(desc_of(h), v); }
inline hal_float_t float_pin_get(pin_handle h) { return float_pin_desc_get(desc_of(h)); }

} // namespace frame
