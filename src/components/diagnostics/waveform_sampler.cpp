// Oscilloscope sampler: the real-time half of an oscilloscope. It owns one
// RTAPI segment holding the shared block (waveform_block.h) and a ring of
// 8-byte slots. On every working call the funct "scope.sample" copies up to
// 16 HAL value cells into the ring, looks for the trigger and steps the
// capture state machine; the front end, in another process, configures the
// capture, starts it and reads the finished record.
//
// The front end can write the block at any time, so nothing the sampler uses
// to address memory is read back from it: the ring size, the write and
// record positions, the slots per sample and the channel set live here, and
// the block's copies are written for the front end only. A start whose
// configuration does not fit the ring is refused (state back to 0). The funct
// runs without floating point: float values are compared on their bits.
#include <climits>
#include <cstring>

#include "frame/legacy.hpp"
#include "waveform_block.h"

namespace {

long num_samples = 16000;

int segment_id;
waveform_shared_block *block;
uint8_t *ring_base;

// Module-local state, cleared at load.
int32_t decimation_count;
int32_t auto_count;
// Every channel's cell and type, for the trigger test.
const volatile uint8_t *channel_addr[WAVEFORM_CHANNELS];
int32_t channel_type[WAVEFORM_CHANNELS];
// The channels a sample copies, in channel order: those whose size is 1, 4
// or 8 bytes when the capture started. Kept as a list so that a call costs
// what its channels cost, not a walk over all sixteen.
const volatile uint8_t *active_addr[WAVEFORM_CHANNELS];
uint8_t active_size[WAVEFORM_CHANNELS];
int32_t active_count;
bool all_doublewords;
int32_t last_above;
// The ring and the capture as the sampler knows them.
int32_t ring_slots;   // slots in the ring, from the size made at load
int32_t stride;       // slots per sample, taken when a capture starts
int32_t next_slot;
int32_t first_slot;
int32_t sample_count;

int32_t load_word(const int32_t &w) { return __atomic_load_n(&w, __ATOMIC_RELAXED); }
void store_word(int32_t &w, int32_t v) { __atomic_store_n(&w, v, __ATOMIC_RELAXED); }

// The positions, for the front end. This and the other helpers that the
// funct calls on every sampling call are inlined into it (always_inline): a
// call and return would cost about as much as their work.
[[gnu::always_inline]] inline void publish_positions() {
    store_word(block->first_slot, first_slot);
    store_word(block->next_slot, next_slot);
    store_word(block->sample_count, sample_count);
}

// One more sample in the record; the count stops at its limit whatever the
// front end sets the record length to.
void count_sample() {
    if (sample_count < INT32_MAX) ++sample_count;
}

void clear_record() {
    next_slot = 0;
    first_slot = 0;
    sample_count = 0;
    publish_positions();
    store_word(block->trigger_force, 0);
}

// A 64-bit value that a writer on another processor cannot hand us half old
// and half new. A 64-bit processor loads an aligned doubleword (every HAL
// value cell is one) in a single access; a 32-bit one may load it as two
// words, so there it is read until two reads agree.
uint64_t read_untorn(const volatile uint8_t *cell) {
    auto *p = reinterpret_cast<const volatile uint64_t *>(cell);
    if constexpr (sizeof(void *) >= sizeof(uint64_t)) return *p;
    uint64_t a = *p, b = *p;
    while (a != b) {
        a = *p;
        b = *p;
    }
    return a;
}

uint64_t read_once(const volatile uint8_t *cell) { return *reinterpret_cast<const volatile uint64_t *>(cell); }

// Each active channel fills the next 8-byte slot of the sample. A capture
// of doubleword channels only (float, s64, u64: the usual case) copies them
// without testing each channel's size.
[[gnu::always_inline]] inline void take_sample() {
    uint8_t *dst = ring_base + static_cast<size_t>(next_slot) * 8;
    if (all_doublewords) {
#pragma GCC unroll 4 // the loads are volatile, so the compiler would not unroll by itself
        for (int32_t k = 0; k < active_count; ++k, dst += 8) {
            const uint64_t v = read_untorn(active_addr[k]);
            memcpy(dst, &v, 8);
        }
    } else {
        for (int32_t k = 0; k < active_count; ++k, dst += 8) {
            const volatile uint8_t *src = active_addr[k];
            switch (active_size[k]) {
            case 1:
                dst[0] = *src;
                break;
            case 4: {
                const uint32_t v = *reinterpret_cast<const volatile uint32_t *>(src);
                memcpy(dst, &v, 4);
                break;
            }
            default: {
                const uint64_t v = read_untorn(src);
                memcpy(dst, &v, 8);
                break;
            }
            }
        }
    }
    next_slot += stride;
    if (next_slot + stride > ring_slots) next_slot = 0;
}

// value > level for doubles given as their bit patterns.
int float_above(uint64_t v, uint64_t l) {
    constexpr uint64_t sign = uint64_t(1) << 63;
    if (!(v & sign)) return (l & sign) ? 1 : v > l;
    if (!(l & sign)) return 0;
    return (v & ~sign) < (l & ~sign);
}

[[gnu::always_inline]] inline int channel_above(int ch) {
    const volatile uint8_t *cell = channel_addr[ch];
    uint8_t level[8];
    memcpy(level, block->trigger_level, 8);
    uint64_t l64;
    uint32_t l32;
    memcpy(&l64, level, 8);
    memcpy(&l32, level, 4);
    switch (channel_type[ch]) {
    case HAL_BIT: return *cell != 0;
    case HAL_FLOAT: return float_above(read_once(cell), l64);
    case HAL_S32: return *reinterpret_cast<const volatile int32_t *>(cell) > static_cast<int32_t>(l32);
    case HAL_U32: return *reinterpret_cast<const volatile uint32_t *>(cell) > l32;
    case HAL_S64: return static_cast<int64_t>(read_once(cell)) > static_cast<int64_t>(l64);
    case HAL_U64: return read_once(cell) > l64;
    }
    return 0;
}

[[gnu::always_inline]] inline bool triggered() {
    if (load_word(block->trigger_force)) return true;
    if (load_word(block->trigger_auto)) {
        if (auto_count < INT32_MAX) ++auto_count;
        if (auto_count >= load_word(block->record_length)) return true;
    } else {
        auto_count = 0;
    }
    const int32_t ch = load_word(block->trigger_channel);
    if (ch < 1 || ch > WAVEFORM_CHANNELS) return false;
    const int above = channel_above(ch - 1);
    const int previous = last_above;
    last_above = above;
    if (load_word(block->trigger_rising)) return above && !previous;
    return !above && previous;
}

void forget_channels() {
    active_count = 0;
    all_doublewords = false;
    memset(active_addr, 0, sizeof active_addr);
    memset(active_size, 0, sizeof active_size);
    memset(channel_addr, 0, sizeof channel_addr);
    memset(channel_type, 0, sizeof channel_type);
}

// State 1: take the channel set and check that the capture fits the ring.
void start_capture() {
    clear_record();
    auto_count = 0;
    int32_t active = 0;
    all_doublewords = true;
    for (int i = 0; i < WAVEFORM_CHANNELS; ++i) {
        channel_addr[i] = reinterpret_cast<const volatile uint8_t *>(hal_shmem_base + block->channel_offset[i]);
        channel_type[i] = block->channel_type[i];
        const uint8_t size = block->channel_size[i];
        if (size == 1 || size == 4 || size == 8) {
            active_addr[active] = channel_addr[i];
            active_size[active] = size;
            all_doublewords = all_doublewords && size == 8;
            ++active;
        }
    }
    active_count = active;
    const int32_t slots = load_word(block->slots_per_sample);
    const int64_t record_slots = int64_t(load_word(block->record_length)) * slots;
    const int32_t trigger_channel = load_word(block->trigger_channel);
    const bool fits = slots >= 1 && slots <= ring_slots && active <= slots && record_slots <= ring_slots &&
                      trigger_channel >= 0 && trigger_channel <= WAVEFORM_CHANNELS;
    if (!fits) {
        // Forget the refused channel set too: a front end that writes a
        // sampling state next must find nothing to copy or compare.
        stride = 0;
        forget_channels();
        store_word(block->capture_state, WAVEFORM_IDLE);
        return;
    }
    stride = slots;
    store_word(block->capture_state, WAVEFORM_PRETRIGGER);
}

void sample(void *, long) {
    store_word(block->alive_word, 0);
    if (load_word(block->capture_state) == WAVEFORM_RESET) {
        clear_record();
        store_word(block->capture_state, WAVEFORM_IDLE);
    }
    if (++decimation_count < load_word(block->decimation)) return;
    decimation_count = 0;

    switch (static_cast<uint32_t>(load_word(block->capture_state))) {
    case WAVEFORM_IDLE:
    case WAVEFORM_DONE:
        return;
    case WAVEFORM_START:
        start_capture();
        return;
    case WAVEFORM_PRETRIGGER:
        take_sample();
        count_sample();
        publish_positions();
        if (sample_count >= load_word(block->pretrigger_samples)) {
            store_word(block->capture_state, WAVEFORM_WAITING);
            triggered();
        }
        return;
    case WAVEFORM_WAITING:
        take_sample();
        count_sample();
        if (triggered()) {
            store_word(block->capture_state, WAVEFORM_POSTTRIGGER);
        } else {
            // Keep only the newest pre-trigger samples.
            --sample_count;
            first_slot += stride;
            if (first_slot + stride > ring_slots) first_slot = 0;
        }
        publish_positions();
        return;
    case WAVEFORM_POSTTRIGGER:
        take_sample();
        count_sample();
        publish_positions();
        // The record is the front end's once it reads state 5 (acquire).
        if (sample_count >= load_word(block->record_length))
            __atomic_store_n(&block->capture_state, WAVEFORM_DONE, __ATOMIC_RELEASE);
        return;
    default:
        store_word(block->capture_state, WAVEFORM_IDLE);
        return;
    }
}

int app_main() {
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "SCOPE: ERROR: hal_init() failed\n");
        return -1;
    }
    // A sample count whose size does not fit 32 bits would wrap to a segment
    // too small for the block: refused like a segment that cannot be had.
    const bool size_fits = num_samples >= 0 && num_samples <= long((UINT32_MAX - WAVEFORM_RING_OFFSET) / 8);
    const uint32_t size = static_cast<uint32_t>(num_samples) * 8u + WAVEFORM_RING_OFFSET;
    segment_id = size_fits ? rtapi_shmem_new(WAVEFORM_KEY, frame::component_id, size) : -1;
    if (segment_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "SCOPE: ERROR: failed to get shared memory\n");
        halg_exit(1, frame::component_id);
        return -1;
    }
    void *mem = nullptr;
    if (rtapi_shmem_getptr(segment_id, &mem) < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "SCOPE: ERROR: failed to map shared memory\n");
        rtapi_shmem_delete(segment_id, frame::component_id);
        halg_exit(1, frame::component_id);
        return -1;
    }
    decimation_count = 0;
    auto_count = 0;
    forget_channels();
    last_above = 0;
    stride = 0;
    next_slot = first_slot = sample_count = 0;

    block = static_cast<waveform_shared_block *>(mem);
    ring_base = static_cast<uint8_t *>(mem) + WAVEFORM_RING_OFFSET;
    memset(block, 0, sizeof *block);
    ring_slots = static_cast<int32_t>((size - WAVEFORM_RING_OFFSET) / 8);
    block->segment_size = static_cast<int32_t>(size);
    block->slot_count = ring_slots;
    block->decimation = 1;
    block->capture_state = WAVEFORM_IDLE;

    if (hal_export_funct("scope.sample", sample, nullptr, 0, 0, frame::component_id) != 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "WAVEFORM_SAMPLER: ERROR: sample funct export failed\n");
        rtapi_shmem_delete(segment_id, frame::component_id);
        halg_exit(1, frame::component_id);
        return -1;
    }
    rtapi_print_msg(RTAPI_MSG_DBG, "WAVEFORM_SAMPLER: installed sample function\n");
    halg_ready(1, frame::component_id);
    return 0;
}

void app_exit() {
    // The name is copied out with its end guaranteed: the field is the front
    // end's and need not hold a terminating NUL.
    char thread[sizeof block->thread_name + 1];
    memcpy(thread, block->thread_name, sizeof block->thread_name);
    thread[sizeof block->thread_name] = '\0';
    if (thread[0] != '\0') hal_del_funct_from_thread("scope.sample", thread);
    rtapi_shmem_delete(segment_id, frame::component_id);
    halg_exit(1, frame::component_id);
}

} // namespace

FRAME_MODINFO(description, "Oscilloscope for Zeph HAL")
FRAME_MODINFO(license, "GPL")
FRAME_MODULE_PARAM(num_samples, "l", "Number of samples in the shared memory block")
FRAME_HANDWRITTEN_MODULE(app_main, app_exit)
