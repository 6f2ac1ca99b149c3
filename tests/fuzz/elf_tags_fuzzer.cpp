// libFuzzer target: the ELF section reader and the tag reader of the
// compatibility layer, given arbitrary file contents. The file is an
// in-memory file reached through /proc/self/fd.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

#include "frame/rtapi_compat.h"

// What the layer calls outside itself; none of it matters here.
extern "C" void rtapi_print_msg(int, const char *, ...) {}
extern "C" const char *iniFind(FILE *, const char *, const char *) { return nullptr; }
extern "C" const char orvane_hal_config_directory[] = "/nonexistent";

namespace {
int file = -1;
int quiet = -1;
char path[64];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (file < 0) {
        file = memfd_create("elf_input", 0);
        quiet = open("/dev/null", O_WRONLY);
        if (file < 0 || quiet < 0) abort();
        snprintf(path, sizeof path, "/proc/self/fd/%d", file);
    }
    if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) abort();

    // The unknown-class message goes to standard error: keep it out of the log.
    int saved = dup(2);
    dup2(quiet, 2);

    void *copy = nullptr;
    int n = get_elf_section(path, ".rtapi_tags", &copy);
    if (n > 0 && !copy) abort();
    if (copy) {
        volatile unsigned char sum = 0;
        for (int i = 0; i < n; ++i) sum = sum + static_cast<unsigned char>(static_cast<char *>(copy)[i]);
        free(copy);
    }
    if (get_elf_section(path, ".rtapi_export", nullptr) < -1) abort();
    if (const char **tags = get_caps(path)) {
        size_t total = 0;
        for (const char **t = tags; *t; ++t) total += strlen(*t);
        (void)total;
        free(tags); // one block: the array and the texts
    }
    free(get_cap(path, "hal"));

    dup2(saved, 2);
    close(saved);
    return 0;
}
