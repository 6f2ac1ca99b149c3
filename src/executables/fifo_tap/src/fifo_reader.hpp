// The reader's side of the sampler FIFO, apart from attaching it: checking
// the header the sampler wrote, taking records off the ring and printing
// them. The header comes from another process, so nothing in it is used to
// address memory before it has been checked against the segment.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sample_fifo.h"

namespace fifo_tap {

// The ring as checked once: every later access uses these, not the header.
struct geometry {
    int32_t depth = 0;
    int32_t num_values = 0;
    uint64_t segment_size = 0; // bytes the whole segment needs
};

// Checks depth and num_values (at least 1; at most 20 values; the whole
// segment within `available` bytes when that is not 0, and within what a
// segment can hold) and fills `g`. False for a header out of range.
bool check_header(const sample_fifo_header &h, uint64_t available, geometry &g);

// One record copied off the ring.
struct record {
    uint8_t cells[SAMPLE_FIFO_MAX_VALUES][8] = {};
    int32_t sample = 0;
};

enum class take_result { empty, taken, lost, bad_index };

// Copies the record at `out` and advances `out` past it: empty when `in`
// equals `out`; lost when another reader took the record during the copy;
// bad_index when `out` lies outside the ring (`bad` gets it).
take_result take_record(sample_fifo_header *h, const geometry &g, record &r, int32_t *bad = nullptr);

// Prints one record's line ("overrun" first when the sample numbers have a
// gap). False when one of the first eight values is not s32: the line is
// then left without its end.
bool print_record(FILE *out, sample_fifo_header *h, const record &r, bool tag);

} // namespace fifo_tap
