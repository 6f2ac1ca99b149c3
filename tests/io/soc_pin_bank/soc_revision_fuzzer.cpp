// libFuzzer target: the SoC revision reader of soc_pin_bank, given arbitrary
// CPU descriptions (long lines, NUL bytes, numbers out of range).
#include <cstdint>
#include <cstdio>

#include "soc_revision.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (!f) return 0;
    int revision = 0;
    (void)soc::revision_from(f, revision);
    fclose(f);
    return 0;
}
