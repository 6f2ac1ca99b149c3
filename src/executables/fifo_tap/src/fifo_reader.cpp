/*
 * Checks the sampler's header once and keeps the ring's shape in a `geometry` that every later
 * access uses, then copies records off the ring and prints them. `take_record` copies the record
 * at `out`, re-reads `out` to detect a record taken during the copy, and only then publishes the
 * next index. `print_record` keeps the expected sample number in the header's `last_sample` and
 * prints the eight named values of each record.
 */
#include "fifo_reader.hpp"

#include <climits>
#include <cstring>

namespace fifo_tap {

namespace {

// Names of the first eight cells of a record, in the order `print_record` prints them.
constexpr const char *value_names[8] = {"SMax", "SLast", "SMax Jitter", "SAvg Jitter",
                                        "BMax", "BLast", "BMax Jitter", "BAvg Jitter"};
// `print_record` compares each of the first eight `value_types` against this code before reading
// the cell as a 32-bit integer.
constexpr int32_t hal_s32 = 3;

int32_t load(const int32_t &w, int order = __ATOMIC_RELAXED) { return __atomic_load_n(&w, order); }

// Records start right after the header, each `num_values` + 1 eight-byte cells: the values, then
// one cell whose first four bytes hold the sample number. With 8 values a record takes 72 bytes,
// so slot 2 starts 144 bytes past the header.
uint8_t *slot(sample_fifo_header *h, const geometry &g, int32_t i) {
    return reinterpret_cast<uint8_t *>(h) + sizeof(sample_fifo_header) +
           static_cast<size_t>(i) * (static_cast<size_t>(g.num_values) + 1) * 8;
}

} // namespace

bool check_header(const sample_fifo_header &h, uint64_t available, geometry &g) {
    const int32_t depth = load(h.depth), num_values = load(h.num_values);
    if (depth < 1 || num_values < 1 || num_values > SAMPLE_FIFO_MAX_VALUES) return false;
    // Computed in 64 bits so that it cannot overflow before the INT32_MAX test. With depth 100 and
    // 8 values it is (9 × 100 + 13) × 8 = 7304 bytes.
    const uint64_t size = ((uint64_t(num_values) + 1) * uint64_t(depth) + 13) * 8;
    if (size > INT32_MAX || (available != 0 && size > available)) return false;
    g.depth = depth;
    g.num_values = num_values;
    g.segment_size = size;
    return true;
}

take_result take_record(sample_fifo_header *h, const geometry &g, record &r, int32_t *bad) {
    // The record is the sampler's until `in` has moved past it.
    const int32_t in = load(h->in, __ATOMIC_ACQUIRE);
    const int32_t at = load(h->out);
    // `out` comes from the other process, so it is checked against the already checked depth
    // before it is used as a slot index.
    if (at < 0 || at >= g.depth) {
        if (bad) *bad = at;
        return take_result::bad_index;
    }
    if (in == at) return take_result::empty;
    const uint8_t *src = slot(h, g, at);
    memcpy(r.cells, src, size_t(g.num_values) * 8);
    memcpy(&r.sample, src + size_t(g.num_values) * 8, 4);
    // If `out` moved during the copy, the copied bytes may be mixed, so the record is dropped and
    // `out` is left as the other reader set it.
    if (load(h->out) != at) return take_result::lost;
    // Wraps at the end of the ring: with depth 100, index 99 is followed by 0.
    const int32_t next = at + 1 >= g.depth ? 0 : at + 1;
    // The slot is the sampler's again once `out` has moved past it.
    __atomic_store_n(&h->out, next, __ATOMIC_RELEASE);
    return take_result::taken;
}

bool print_record(FILE *out, sample_fifo_header *h, const record &r, bool tag) {
    // The addition is done unsigned so that the expected number wraps from INT32_MAX to INT32_MIN
    // instead of overflowing.
    int32_t last = static_cast<int32_t>(static_cast<uint32_t>(load(h->last_sample)) + 1u);
    if (last != r.sample) {
        fputs("overrun\n", out);
        last = r.sample;
    }
    // Stored even after a gap, so the count restarts from this record and each gap is reported
    // only once.
    __atomic_store_n(&h->last_sample, last, __ATOMIC_RELAXED);
    if (tag) fprintf(out, "# %ld", static_cast<long>(r.sample));
    for (int i = 0; i < 8; ++i) {
        if (load(h->value_types[i]) != hal_s32) return false;
        int32_t v;
        memcpy(&v, r.cells[i], 4);
        // Values of zero or below are left out, so a line may hold only its tag.
        if (v > 0) fprintf(out, "\t%s\t %8ld", value_names[i], static_cast<long>(v));
    }
    fputc('\n', out);
    return true;
}

} // namespace fifo_tap
