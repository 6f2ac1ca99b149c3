// libFuzzer target for the sampler FIFO reader: the input is a FIFO segment
// as another process may have left it (header, indexes and records). The
// reader checks the header against the segment's size and then takes and
// prints records; nothing it does may reach outside the segment.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fifo_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < sizeof(sample_fifo_header)) return 0;
    // An exact-size copy, so that a read past the segment's end is caught.
    std::unique_ptr<uint8_t[]> segment(new uint8_t[size]);
    memcpy(segment.get(), data, size);
    auto *header = reinterpret_cast<sample_fifo_header *>(segment.get());

    fifo_tap::geometry ring;
    if (!fifo_tap::check_header(*header, size, ring)) return 0;
    static FILE *sink = fopen("/dev/null", "w");
    fifo_tap::record rec;
    for (int i = 0; i < 64; ++i) {
        fifo_tap::take_result r = fifo_tap::take_record(header, ring, rec);
        if (r == fifo_tap::take_result::empty || r == fifo_tap::take_result::bad_index) break;
        if (r == fifo_tap::take_result::taken && !fifo_tap::print_record(sink, header, rec, i & 1)) break;
    }
    return 0;
}
