// uio_poke: one read or one write of a 32-bit register in the FPGA register
// window that the UIO device "hm2-socfpga0" exposes. The steps are separate
// functions so that they can be driven with a made-up device tree and a
// window in ordinary memory; `main` only passes the real paths and streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace uio_poke {

// Size of the mapped register window, from offset 0 of the device file.
constexpr size_t window_bytes = 0x10000;

// Exit statuses: 0 after any handled command line, 1 when the device cannot
// be opened or mapped, -1 (255) when no device is found, and 2 for an
// address or value that is refused before the window is touched.
constexpr int exit_ok = 0;
constexpr int exit_device = 1;
constexpr int exit_not_found = -1;
constexpr int exit_refused = 2;

// Parses a register address or value: "0x" (lower-case x) followed by
// hexadecimal digits, anything else decimal; parsing stops at the first
// character that does not fit, so "0X10" is 0 and "12ab" is 12. A leading
// sign is taken as strtoul takes it on the 32-bit target (-1 is 0xFFFFFFFF).
// False when the number does not fit in 32 bits.
bool parse_number(const char *text, uint32_t &value);

// Whether the 32-bit word at byte offset `address` lies wholly inside the
// window and on a word boundary.
bool word_in_window(uint32_t address);

// Number N (0 to 99) of the first UIO device whose name starts with
// "hm2-socfpga0", read from "<root>/sys/class/uio/uio<N>/name"; -1 when
// none does. The installed program passes "" as root.
int find_device(const char *root);

// Runs the command line against a mapped window: the address and option
// handling after the device is open. Returns the exit status.
int command(int argc, char *const *argv, volatile uint32_t *window, FILE *out, FILE *err);

// The whole program: find the device under `root`, open and map its
// window, run the command line. Results, answers to a mistyped command line
// and the failures to find, open or map the device go to `out`; an address
// or value refused before the window is touched goes to `err`. Returns the
// exit status.
int run(int argc, char *const *argv, const char *root, FILE *out, FILE *err);

} // namespace uio_poke
