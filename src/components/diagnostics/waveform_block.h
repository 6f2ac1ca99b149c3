/* The oscilloscope's shared block: the first 264 bytes of the sampler's RTAPI
 * segment (key 0xCF406), followed by the ring of 8-byte sample slots. The
 * front end writes the configuration and the channel arrays, the sampler the
 * positions; both write capture_state. The same bytes on every target: no
 * pointers, little-endian words at fixed offsets. */
#ifndef WAVEFORM_BLOCK_H
#define WAVEFORM_BLOCK_H

#include <stddef.h>
#include <stdint.h>

#define WAVEFORM_KEY 0xCF406
#define WAVEFORM_CHANNELS 16
#define WAVEFORM_RING_OFFSET 264

/* capture_state codes */
enum waveform_state {
    WAVEFORM_IDLE = 0,
    WAVEFORM_START = 1,       /* written by the front end */
    WAVEFORM_PRETRIGGER = 2,
    WAVEFORM_WAITING = 3,
    WAVEFORM_POSTTRIGGER = 4,
    WAVEFORM_DONE = 5,
    WAVEFORM_RESET = 6        /* written by the front end */
};

typedef struct waveform_shared_block {
    int32_t segment_size;        /* 0: bytes in the segment */
    int32_t slot_count;          /* 4: 8-byte slots in the ring */
    int32_t alive_word;          /* 8: cleared by every funct call */
    char thread_name[44];        /* 12: thread the front end added the funct to */
    int32_t decimation;          /* 56: work on every decimation-th call */
    int32_t record_length;       /* 60: samples in a finished record */
    int32_t slots_per_sample;    /* 64 */
    int32_t pretrigger_samples;  /* 68 */
    int32_t trigger_channel;     /* 72: 1 to 16, 0 none */
    uint8_t padding0[4];         /* 76 */
    uint8_t trigger_level[8];    /* 80: in the trigger channel's type */
    int32_t trigger_rising;      /* 88 */
    int32_t trigger_force;       /* 92 */
    int32_t trigger_auto;        /* 96 */
    int32_t first_slot;          /* 100: oldest sample of the record */
    int32_t next_slot;           /* 104: where the next sample goes */
    int32_t sample_count;        /* 108 */
    int32_t capture_state;       /* 112 */
    uint32_t channel_offset[WAVEFORM_CHANNELS]; /* 116: value cell, from hal_shmem_base */
    int32_t channel_type[WAVEFORM_CHANNELS];    /* 180: hal_type code */
    uint8_t channel_size[WAVEFORM_CHANNELS];    /* 244: 1, 4 or 8 bytes; else no slot */
    uint8_t padding1[4];         /* 260 */
} waveform_shared_block;

#ifdef __cplusplus
static_assert(sizeof(waveform_shared_block) == 264, "264-byte block");
static_assert(offsetof(waveform_shared_block, thread_name) == 12, "thread_name at 12");
static_assert(offsetof(waveform_shared_block, decimation) == 56, "decimation at 56");
static_assert(offsetof(waveform_shared_block, trigger_channel) == 72, "trigger_channel at 72");
static_assert(offsetof(waveform_shared_block, trigger_level) == 80, "trigger_level at 80");
static_assert(offsetof(waveform_shared_block, trigger_auto) == 96, "trigger_auto at 96");
static_assert(offsetof(waveform_shared_block, first_slot) == 100, "first_slot at 100");
static_assert(offsetof(waveform_shared_block, capture_state) == 112, "capture_state at 112");
static_assert(offsetof(waveform_shared_block, channel_offset) == 116, "channel_offset at 116");
static_assert(offsetof(waveform_shared_block, channel_type) == 180, "channel_type at 180");
static_assert(offsetof(waveform_shared_block, channel_size) == 244, "channel_size at 244");
#endif

#endif
