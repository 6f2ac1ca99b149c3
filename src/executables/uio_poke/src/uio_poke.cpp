// uio_poke: finds the UIO device "hm2-socfpga0", maps the first 64 KiB of
// it and reads or writes one 32-bit word there.
#include "uio_poke.hpp"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "frame/rtapi_compat.h"

namespace uio_poke {

namespace {

constexpr char device_name[] = "hm2-socfpga0";
constexpr size_t device_name_length = sizeof device_name - 1; // 12: longer names that start with it match
constexpr int max_devices = 100;
constexpr char use_help[] = "use: uio_poke -h to show valid options and argunemts";

// "0x" with a lower-case x selects hexadecimal.
bool is_hex(const char *text) { return text[0] == '0' && text[1] == 'x'; }

// Results go to `out`, and so do the answers to a mistyped command line,
// which is handled (status 0), and the failures to find, open or map the
// device: a script reading `out` sees the located line and the failure after
// it in order. `out` is flushed before the program ends on such a failure.
void fail(FILE *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void fail(FILE *out, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    vfprintf(out, format, ap);
    va_end(ap);
    fflush(out);
}

// An address or value refused before the window is touched goes to `err`,
// after `out` is flushed so that the two keep their order when they share a
// terminal or a file.
void complain(FILE *out, FILE *err, const char *format, ...) __attribute__((format(printf, 3, 4)));
void complain(FILE *out, FILE *err, const char *format, ...) {
    fflush(out);
    va_list ap;
    va_start(ap, format);
    vfprintf(err, format, ap);
    va_end(ap);
    fflush(err);
}

void print_help(FILE *out) {
    fputs("uio_poke: Utility to read or write hm2socfpga memory locatons\n", out);
    fputs("Note: the qovsocfpga uio0 driver needs to be active\n ", out);
    fputs("To input Hexadecimal Address and data values, preceed the number with 0x:\n", out);
    fputs("Usage options:\n", out);
    fputs(" -h For this help message.\n", out);
    fputs(" -r For reading an address: [-r <address>]\n", out);
    fputs(" -w For writing an address: [-w <address> <value>]\n", out);
}

// The option letter is the second character of the first argument; an empty
// argument has none (its second character would lie past its end).
char option_letter(const char *arg) { return arg[0] == '\0' ? '\0' : arg[1]; }

} // namespace

bool parse_number(const char *text, uint32_t &value) {
    const char *p = text;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    const bool negative = *p == '-';
    const int saved = errno;
    errno = 0;
    unsigned long long parsed = strtoull(text, nullptr, is_hex(text) ? 16 : 10);
    const bool overflow = errno == ERANGE;
    errno = saved;
    // strtoull negates a signed number in 64 bits; take the magnitude back
    // and negate it in 32 bits, as strtoul does on the 32-bit target.
    unsigned long long magnitude = negative ? 0ULL - parsed : parsed;
    if (overflow || magnitude > UINT32_MAX) return false;
    value = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
    return true;
}

bool word_in_window(uint32_t address) { return address % 4 == 0 && address <= window_bytes - 4; }

int find_device(const char *root) {
    for (int n = 0; n < max_devices; ++n) {
        char name[256];
        if (rtapi_fs_read(name, sizeof name, "%s/sys/class/uio/uio%d/name", root, n) < 0) continue;
        if (strncmp(name, device_name, device_name_length) == 0) return n;
    }
    return -1;
}

int command(int argc, char *const *argv, volatile uint32_t *window, FILE *out, FILE *err) {
    if (argc > 2) {
        const char option = option_letter(argv[1]);
        const char *address_text = argv[2];
        // This note has no end of line of its own: what follows (the
        // result or the answer to the option) continues the same line.
        if (is_hex(address_text))
            fputs("Hex address value input found", out);
        else
            fputs("Assuming decimal address value input", out);

        // Everything is checked before the window is touched: a register
        // read can have side effects in the FPGA.
        uint32_t address;
        if (!parse_number(address_text, address)) {
            complain(out, err, "    ERROR: address %s does not fit in 32 bits\n", address_text);
            return exit_refused;
        }
        if (address % 4 != 0) {
            complain(out, err, "    ERROR: address 0x%08X is not a multiple of 4\n", address);
            return exit_refused;
        }
        if (!word_in_window(address)) {
            complain(out, err, "    ERROR: address 0x%08X lies outside the register window (0x00000000 to 0x%08zX)\n",
                     address, window_bytes - 4);
            return exit_refused;
        }
        const bool writing = option == 'w' && argc == 4;
        uint32_t value = 0;
        if (writing && !parse_number(argv[3], value)) {
            complain(out, err, "    ERROR: value %s does not fit in 32 bits\n", argv[3]);
            return exit_refused;
        }

        // The word is read whatever the option, before the option is looked at.
        volatile uint32_t *word = window + address / 4;
        const uint32_t current = *word;
        if (option == 'r') {
            fputs("Read: ", out);
            fprintf(out, "Address   0x%08X\t%u\n \tvalue = 0x%08X\t%u \n", address, address, current, current);
        } else if (writing) {
            fputs("Write: ", out);
            *word = value;
            fprintf(out, "Wrote:  0x%08X\t %u\tto Address --> 0x%08X\t%u \n", value, value, address, address);
        } else if (option == 'w') {
            fprintf(out, "Value missing %s", use_help);
        } else {
            fprintf(out, "Wrong option: %s\n %s\n", argv[1], use_help);
        }
    } else if (argc == 2) {
        if (option_letter(argv[1]) == 'h')
            print_help(out);
        else
            fprintf(out, "Wrong option %s\n %s\n", argv[1], use_help);
    }
    fflush(out);
    return exit_ok;
}

int run(int argc, char *const *argv, const char *root, FILE *out, FILE *err) {
    const int n = find_device(root);
    if (n < 0) {
        fail(out, " didn't find a valid %s uio device", device_name);
        return exit_not_found;
    }
    char device[32];
    snprintf(device, sizeof device, "/dev/uio%d", n);
    fprintf(out, "located %s on %s\n", device_name, device);

    char path[4096];
    if (snprintf(path, sizeof path, "%s%s", root, device) >= static_cast<int>(sizeof path)) {
        fail(out, "    ERROR: could not open %s ...\n", device);
        return exit_device;
    }
    const int fd = open(path, O_RDWR | O_SYNC);
    if (fd < 0) {
        fail(out, "    ERROR: could not open %s ...\n", device);
        return exit_device;
    }
    void *map = mmap(nullptr, window_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        fail(out, "    ERROR: mmap() failed...");
        close(fd);
        return exit_device;
    }
    const int status = command(argc, argv, static_cast<volatile uint32_t *>(map), out, err);
    close(fd);
    // The mapping stays until the process ends.
    return status;
}

} // namespace uio_poke
