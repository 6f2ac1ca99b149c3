// libFuzzer target: the ELF section walk and the tag reading of the
// compatibility layer, given arbitrary file contents. The layer walks a mapped
// file in memory; the target hands it the input the same way, so a run costs
// no file-system round trip. The layer is compiled into this unit to reach its
// internal steps.
#include "../../src/frame/rtapi_compat.cpp"

// What the layer calls outside itself; none of it matters here.
extern "C" void rtapi_print_msg(int, const char *, ...) {}
extern "C" const char *iniFind(FILE *, const char *, const char *) { return nullptr; }
extern "C" const char orvane_hal_config_directory[] = "/nonexistent";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    elf_outcome outcome;
    void *copy = nullptr;
    const int n = walk_sections("input", ".rtapi_tags", &copy, data, size, &outcome);
    if (n < -1 || (n > 0) != (copy != nullptr)) abort();
    void *again = nullptr;
    if (copy) {
        // Every byte of the copy is read, so a short copy is reported.
        again = malloc(static_cast<size_t>(n));
        if (!again) abort();
        memcpy(again, copy, static_cast<size_t>(n));
    }
    if (const char **tags = tag_array("input", copy, n)) free(cap_value(tags, "hal"));
    if (const char **tags = tag_array("input", again, n)) (void)hal_tag_bits(tags);
    if (walk_sections("input", ".rtapi_export", nullptr, data, size, &outcome) < -1) abort();
    return 0;
}
