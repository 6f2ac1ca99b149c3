// SoC pin bank: 8 digital outputs and 7 digital inputs on bank 2 of the
// processing system's GPIO controller of a Zynq-7000 SoC (Zedboard), reached
// by mapping the controller's register page from /dev/mem. The write funct
// drives outputs 0-7 on bank bits 17-24; the read funct reads inputs 0-6 from
// bank bits 25-31.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "frame/legacy.hpp"
#include "soc_revision.hpp"

namespace {

// Physical address of the register page, passed to mmap as its offset; app_main first checks that
// it is a multiple of the page size, because mmap takes only page-aligned offsets.
constexpr off_t gpio_base = 0xE000A000;

// Register offsets in the page, in bytes.
constexpr size_t mask_data_2_lsw = 0x010;
constexpr size_t mask_data_2_msw = 0x014;
constexpr size_t data_2 = 0x048;
constexpr size_t data_2_ro = 0x068;
constexpr size_t dirm_2 = 0x284;
constexpr size_t oen_2 = 0x288;
constexpr uint32_t output_bits = 0x01FE01FE; // bits 1-8 and 17-24
// Output n drives bank bit 17+n and input n reads bank bit 25+n, so output 7 is bit 24 and input 6
// is bit 31.
constexpr int first_output_bit = 17;
constexpr int first_input_bit = 25;

// Set to 8 and 7 in app_main before the pin arrays are allocated.
int num_outputs;
int num_inputs;
int mem_fd = -1;
volatile uint32_t *regs; // the mapped page, null when not mapped
size_t page_size;
hal_bit_t **input_pins;  // one value pointer per input
hal_bit_t **output_pins; // one value pointer per output

// Offsets are in bytes but regs indexes 32-bit words, so data_2 at 0x048 is element 18.
volatile uint32_t &reg(size_t offset) { return regs[offset / 4]; }

// Each output rereads data_2, changes only its own bit and writes the whole word back. A pin byte
// of exactly 1 sets the bit and any other value clears it.
void write_outputs(void *, long) {
    for (int n = 0; n < num_outputs; ++n) {
        const uint32_t bit = 1u << (first_output_bit + n);
        uint32_t v = reg(data_2);
        if (*static_cast<volatile hal_bit_t *>(output_pins[n]) == 1) v |= bit;
        else v &= ~bit;
        reg(data_2) = v;
    }
}

// data_2_ro is read once per input, and the input's bit is shifted down to bit 0.
void read_inputs(void *, long) {
    for (int n = 0; n < num_inputs; ++n)
        *static_cast<volatile hal_bit_t *>(input_pins[n]) = (reg(data_2_ro) >> (first_input_bit + n)) & 1u;
}

// Stores a revision and returns 0 only when soc::revision_from finds a matching line. errno is
// copied before printing so the message shows the open failure's code.
int read_revision(int &revision) {
    const char *path = "/proc/cpuinfo";
    FILE *f = fopen(path, "r");
    if (!f) {
        const int e = errno;
        rtapi_print_msg(RTAPI_MSG_ERR, "SOC_PIN_BANK: can't open %s: %d - %s\n", path, e, strerror(e));
        return -1;
    }
    const bool found = soc::revision_from(f, revision);
    fclose(f);
    return found ? 0 : -1;
}

// Gives the page and the device back.
void release_device() {
    // Resetting regs and mem_fd after each release lets this run again, from fail and then
    // app_exit, without a second munmap or close.
    if (regs) munmap(const_cast<uint32_t *>(regs), page_size);
    regs = nullptr;
    if (mem_fd >= 0) close(mem_fd);
    mem_fd = -1;
}

// text may be null when the caller has already printed its message. registered is true only once
// init has given component_id, so halg_exit is skipped before that.
int fail(const char *text, bool registered) {
    if (text) rtapi_print_msg(RTAPI_MSG_ERR, "%s", text);
    if (registered) halg_exit(1, frame::component_id);
    release_device();
    return -1;
}

int app_main() {
    int revision = 0;
    if (read_revision(revision) != 0) return -1;
    rtapi_print_msg(RTAPI_MSG_INFO, "SOC_PIN_BANK: Zynq Revision %d \n", revision);
    rtapi_print_msg(RTAPI_MSG_INFO, "SOC_PIN_BANK: Zedboard FPGA Revision 01\n");
    num_inputs = 7;
    num_outputs = 8;

    // Descriptor 0 is a descriptor like any other.
    mem_fd = open("/dev/mem", O_RDWR);
    if (mem_fd < 0) return fail("SOC_PIN_BANK: ERROR: Unable to open /dev/mem. Quitting.\n", false);
    // The ps <= 0 test runs before the modulo, so a failed sysconf (-1) never becomes the divisor.
    const long ps = sysconf(_SC_PAGESIZE);
    if (ps <= 0 || gpio_base % ps != 0)
        return fail("SOC_PIN_BANK: ERROR: Pheripheral not aligned to page start! \n", false);
    page_size = static_cast<size_t>(ps);
    void *page = mmap(nullptr, page_size, PROT_READ | PROT_WRITE, MAP_SHARED, mem_fd, gpio_base);
    if (page == MAP_FAILED) {
        const int e = errno;
        rtapi_print_msg(RTAPI_MSG_ERR, "SOC_PIN_BANK: ERROR: Unable to map the GPIO registers: %d - %s\n", e,
                        strerror(e));
        return fail(nullptr, false);
    }
    regs = static_cast<volatile uint32_t *>(page);

    // These are arrays of pointer slots; each hal_pin_bit_newf call below fills one slot with its
    // pin's value pointer.
    input_pins = static_cast<hal_bit_t **>(halg_malloc(1, num_inputs * sizeof(hal_bit_t *)));
    output_pins = static_cast<hal_bit_t **>(halg_malloc(1, num_outputs * sizeof(hal_bit_t *)));
    if (!input_pins || !output_pins) return fail("SOC_PIN_BANK: ERROR: hal_malloc() failed\n", false);

    // Writes output_bits to the direction and output-enable registers and zero to both mask
    // registers before any pin or funct exists.
    reg(dirm_2) = output_bits;
    reg(oen_2) = output_bits;
    reg(mask_data_2_lsw) = 0;
    reg(mask_data_2_msw) = 0;

    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) return fail("SOC_PIN_BANK: ERROR: hal_init() failed\n", false);

    // One loop makes both groups: n 0-7 become outputs 0-7 and n 8-14 become inputs 0-6 (n=10
    // gives input 2). Output pins are HAL_IN because write_outputs reads them, and input pins are
    // HAL_OUT because read_inputs writes them.
    for (int n = 0; n < num_outputs + num_inputs; ++n) {
        const bool out = n < num_outputs;
        const int index = out ? n : n - num_outputs;
        const int r = out ? hal_pin_bit_newf(HAL_IN, &output_pins[index], frame::component_id,
                                             "soc_pin_bank.pin-%02d-out", index)
                          : hal_pin_bit_newf(HAL_OUT, &input_pins[index], frame::component_id,
                                             "soc_pin_bank.pin-%02d-in", index);
        if (r != 0) {
            rtapi_print_msg(RTAPI_MSG_ERR, "SOC_PIN_BANK: ERROR: pin %d export failed with err=%i\n", index, r);
            return fail(nullptr, true);
        }
    }
    // Both functs get a null argument and use only the module globals, so they need the mapping
    // and pin arrays that app_main set up above.
    if (hal_export_funct("soc_pin_bank.write", write_outputs, nullptr, 0, 0, frame::component_id) != 0)
        return fail("SOC_PIN_BANK: ERROR: write funct export failed\n", true);
    if (hal_export_funct("soc_pin_bank.read", read_inputs, nullptr, 0, 0, frame::component_id) != 0)
        return fail("SOC_PIN_BANK: ERROR: read funct export failed\n", true);

    rtapi_print_msg(RTAPI_MSG_INFO, "SOC_PIN_BANK: driver installed successfully.\n");
    halg_ready(1, frame::component_id);
    return 0;
}

// The mapping and descriptor are released before the component exits.
void app_exit() {
    release_device();
    rtapi_print_msg(RTAPI_MSG_INFO, "SOC_PIN_BANK: component terminated successfully \n");
    halg_exit(1, frame::component_id);
}

} // namespace

FRAME_MODINFO(description, "Driver for Zedboard GPIOs")
FRAME_MODINFO(license, "GPL")
FRAME_HANDWRITTEN_MODULE(app_main, app_exit)
