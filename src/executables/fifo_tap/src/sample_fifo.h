/* The sampler FIFO: one shared segment per channel (key 0x534130 + channel),
 * a 104-byte header followed by `depth` record slots. A record is
 * `num_values` value cells of 8 bytes, in the order of `value_types`, then
 * one cell whose first word is the record's sample number. The sampler
 * writes a record and then advances `in`; the reader copies the record at
 * `out` and then advances `out`. Empty when `in` equals `out`. */
#ifndef SAMPLE_FIFO_H
#define SAMPLE_FIFO_H

#include <stddef.h>
#include <stdint.h>

#define SAMPLE_FIFO_KEY 0x534130
#define SAMPLE_FIFO_MAGIC 0x4649464Fu
#define SAMPLE_FIFO_MAX_VALUES 20

typedef struct sample_fifo_header {
    uint32_t magic;        /* 0: SAMPLE_FIFO_MAGIC once set up */
    int32_t in;            /* 4: write index, the sampler's */
    int32_t out;           /* 8: read index, the reader's */
    int32_t depth;         /* 12: record slots in the ring */
    int32_t num_values;    /* 16: values per record */
    int32_t last_sample;   /* 20: sample number of the last record read */
    int32_t value_types[SAMPLE_FIFO_MAX_VALUES]; /* 24: hal_type of each value */
} sample_fifo_header;

#ifdef __cplusplus
static_assert(sizeof(sample_fifo_header) == 104, "104-byte header");
static_assert(offsetof(sample_fifo_header, last_sample) == 20, "last_sample at 20");
static_assert(offsetof(sample_fifo_header, value_types) == 24, "value types at 24");
#endif

#endif
