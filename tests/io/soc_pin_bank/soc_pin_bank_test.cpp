// soc_pin_bank against a fake register page: this program runs with the
// test-only preload library that stands a file in for the memory device (the
// page at its physical address) and another for the CPU description, so the
// real module file maps and drives the fake page.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fixture.hpp"

using namespace testing_support;

namespace {

// The register page's physical address. With the preload library in place, it is also the page's
// offset inside the file that stands in for the memory device, so peek and poke reach the same
// bytes the module maps.
constexpr off_t gpio_base = 0xE000A000;
// Byte offsets of the registers inside the page that the tests check. The highest of them, 0x288,
// lies well inside the 0x300 bytes that SetUp fills.
constexpr off_t mask_data_2_lsw = 0x010, mask_data_2_msw = 0x014, data_2 = 0x048, data_2_ro = 0x068,
                dirm_2 = 0x284, oen_2 = 0x288;

// The Revision line carries 0003, which the module reports as "Zynq Revision 3" in the first test.
const char *const zedboard_cpuinfo = "processor\t: 0\nmodel name\t: ARMv7 Processor rev 0 (v7l)\n"
                                     "CPU revision\t: 0\n\nHardware\t: Xilinx Zynq Platform\n"
                                     "Revision\t: 0003\nSerial\t\t: 0000000000000000\n";

class soc_pin_bank : public platform_test {
  protected:
    std::string dir, mem, cpuinfo;

    void SetUp() override {
        // Never run without the stand-in device: the real one is reachable.
        ASSERT_NE(dlsym(RTLD_DEFAULT, "dev_redirect_shim_active"), nullptr)
            << "run with the device-redirecting preload library";
        platform_test::SetUp();
        // Each test gets its own directory. TearDown removes the directory's files first, because
        // rmdir only removes an empty directory.
        char tmpl[] = "/tmp/soc_pin_bank_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        mem = dir + "/mem";
        cpuinfo = dir + "/cpuinfo";
        // The device file: sparse up to the register page, which starts out
        // all ones so that every start-up write shows.
        int fd = ::open(mem.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // Extends the file to end exactly one 4096-byte page after the register page starts
        // (0xE000A000 + 0x1000 = 0xE000B000) without writing the bytes before it.
        ASSERT_EQ(ftruncate(fd, gpio_base + 4096), 0);
        ::close(fd);
        // Sets offsets 0 to 0x2FC to all ones, so any register the module writes at start-up
        // differs from its start value.
        for (off_t r = 0; r < 0x300; r += 4) poke(r, 0xffffffffu);
        write_cpuinfo(zedboard_cpuinfo);
        // The preload library reads these variables on each open, so they take effect at the
        // module's next open.
        setenv("SHIM_DEV_MEM", mem.c_str(), 1);
        setenv("SHIM_CPUINFO", cpuinfo.c_str(), 1);
        // Without this variable, sysconf gives the real page size. With 4096, 0xE000A000 % 4096 is
        // 0; the 64 KiB case makes it 0xA000, so the base is no longer page-aligned.
        unsetenv("SHIM_PAGE_SIZE");
    }
    // The FIFO exists in only one test. Unlinking a missing file just fails, and the result is
    // ignored.
    void TearDown() override {
        platform_test::TearDown();
        unsetenv("SHIM_DEV_MEM");
        unsetenv("SHIM_CPUINFO");
        unsetenv("SHIM_PAGE_SIZE");
        ::unlink(mem.c_str());
        ::unlink(cpuinfo.c_str());
        ::unlink((dir + "/fifo").c_str());
        ::rmdir(dir.c_str());
    }
    void write_cpuinfo(const std::string &text) { std::ofstream(cpuinfo) << text; }
    // Opens the file afresh on each call and reads 4 bytes at gpio_base + reg. The tests rely on
    // the module's writes to its mapping showing up in the file.
    uint32_t peek(off_t reg) {
        uint32_t v = 0;
        int fd = ::open(mem.c_str(), O_RDONLY);
        EXPECT_EQ(pread(fd, &v, 4, gpio_base + reg), 4);
        ::close(fd);
        return v;
    }
    // Writes through the file, which the module sees in its mapping of the same bytes.
    void poke(off_t reg, uint32_t v) {
        int fd = ::open(mem.c_str(), O_RDWR);
        EXPECT_EQ(pwrite(fd, &v, 4, gpio_base + reg), 4);
        ::close(fd);
    }
    // r starts at 1 so that an unchanged value cannot pass for success (0) or failure (-1).
    int load() {
        int r = 1;
        standin::load("soc_pin_bank", {}, &r);
        return r;
    }
    // Whether this process still holds the device open or mapped.
    bool device_open() {
        bool found = false;
        DIR *d = opendir("/proc/self/fd");
        while (dirent *e = d ? readdir(d) : nullptr) {
            char target[4096];
            ssize_t n = readlink(("/proc/self/fd/" + std::string(e->d_name)).c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, n) == mem) found = true;
        }
        if (d) closedir(d);
        return found;
    }
    // Each file-backed mapping names its file in /proc/self/maps, so any line containing the path
    // means the page is still mapped.
    bool device_mapped() {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find(mem) != std::string::npos) return true;
        return false;
    }
    // Keeps only messages from the rtapi source, each as its level, a space and its text, e.g. "3
    // SOC_PIN_BANK: ...".
    std::vector<std::string> said() {
        std::vector<std::string> out;
        for (auto &m : standin::messages())
            if (m.source == "rtapi") out.push_back(std::to_string(m.level) + " " + m.text);
        return out;
    }
    // The single fixed 0 gives pin-00 to pin-07 for the pin numbers used here.
    std::string out_pin(int n) { return "soc_pin_bank.pin-0" + std::to_string(n) + "-out"; }
    std::string in_pin(int n) { return "soc_pin_bank.pin-0" + std::to_string(n) + "-in"; }
};

TEST_F(soc_pin_bank, starts_the_controller_and_publishes_its_pins) {
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(said(), (std::vector<std::string>{"3 SOC_PIN_BANK: Zynq Revision 3 \n",
                                                "3 SOC_PIN_BANK: Zedboard FPGA Revision 01\n",
                                                "3 SOC_PIN_BANK: driver installed successfully.\n"}));
    // 0x01FE01FE has bits 1-8 and 17-24 set. Bits 17-24 are the ones the write test drives.
    EXPECT_EQ(peek(dirm_2), 0x01FE01FEu);
    EXPECT_EQ(peek(oen_2), 0x01FE01FEu);
    // Both mask registers are written to 0 over the all-ones start value.
    EXPECT_EQ(peek(mask_data_2_lsw), 0u);
    EXPECT_EQ(peek(mask_data_2_msw), 0u);
    EXPECT_EQ(peek(data_2), 0xffffffffu); // not driven before the first write

    // Expected order: the eight outputs, then the seven inputs.
    std::vector<std::string> expected;
    for (int n = 0; n < 8; ++n) expected.push_back(out_pin(n));
    for (int n = 0; n < 7; ++n) expected.push_back(in_pin(n));
    std::vector<std::string> names;
    for (auto &p : standin::pins("soc_pin_bank.")) {
        names.push_back(p.name);
        EXPECT_EQ(p.type, HAL_BIT);
        // A -out pin is read by the component to drive the register, so its direction is HAL_IN; a
        // -in pin is written by it, so HAL_OUT.
        EXPECT_EQ(p.dir, p.name.ends_with("-out") ? HAL_IN : HAL_OUT) << p.name;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(standin::functs(), (std::vector<std::string>{"soc_pin_bank.write", "soc_pin_bank.read"}));
    EXPECT_TRUE(standin::component_ready("soc_pin_bank"));
    EXPECT_TRUE(device_open());
    EXPECT_TRUE(device_mapped());

    // Clears the log so that said() after unload holds only the unload message.
    standin::clear_log();
    ASSERT_EQ(standin::unload("soc_pin_bank"), "");
    EXPECT_EQ(said(), std::vector<std::string>{"3 SOC_PIN_BANK: component terminated successfully \n"});
    // Unloading must give back both the descriptor and the mapping.
    EXPECT_FALSE(device_open());
    EXPECT_FALSE(device_mapped());
}

TEST_F(soc_pin_bank, write_drives_output_n_on_bank_bit_17_plus_n_only) {
    ASSERT_EQ(load(), 0);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        // Clears the register before each write, so the one set bit can only come from this write.
        // For n = 3 the register must read 1 << 20 = 0x00100000.
        poke(data_2, 0);
        for (int k = 0; k < 8; ++k) standin::set_bit(out_pin(k), k == n);
        ASSERT_EQ(standin::call_funct("soc_pin_bank.write", "t"), "");
        EXPECT_EQ(peek(data_2), 1u << (17 + n));
    }
    // All outputs off: bits 17-24 clear, every other bit (1-8 included) kept.
    poke(data_2, 0xffffffffu);
    for (int k = 0; k < 8; ++k) standin::set_bit(out_pin(k), false);
    ASSERT_EQ(standin::call_funct("soc_pin_bank.write", "t"), "");
    // All ones with bits 17-24 cleared: ~(0xFF << 17) = ~0x01FE0000 = 0xFE01FFFF.
    EXPECT_EQ(peek(data_2), 0xfe01ffffu);
}

TEST_F(soc_pin_bank, an_output_byte_other_than_1_clears_its_bit) {
    ASSERT_EQ(load(), 0);
    poke(data_2, 0xffffffffu);
    for (int k = 0; k < 8; ++k) standin::set_bit(out_pin(k), true);
    // Raw bytes 2 and 0xff are non-zero but not 1. Pins 2 and 5 must therefore clear bits 17 + 2 =
    // 19 and 17 + 5 = 22, while the other six stay set.
    standin::set_bit_raw(out_pin(2), 2);
    standin::set_bit_raw(out_pin(5), 0xff);
    ASSERT_EQ(standin::call_funct("soc_pin_bank.write", "t"), "");
    EXPECT_EQ(peek(data_2), 0xffffffffu & ~(1u << 19) & ~(1u << 22));
}

TEST_F(soc_pin_bank, read_takes_input_n_from_bank_bit_25_plus_n) {
    ASSERT_EQ(load(), 0);
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        // Only bit 25 + n is set, so exactly input n must read true; for n = 6 that is bit 31.
        poke(data_2_ro, 1u << (25 + n));
        ASSERT_EQ(standin::call_funct("soc_pin_bank.read", "t"), "");
        for (int k = 0; k < 7; ++k) EXPECT_EQ(standin::get_bit(in_pin(k)), k == n) << k;
    }
    poke(data_2_ro, 0x01ffffffu); // bits 0-24: no input
    ASSERT_EQ(standin::call_funct("soc_pin_bank.read", "t"), "");
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(standin::get_bit(in_pin(k))) << k;
    poke(data_2, 0xffffffffu); // the read-write data register is not an input
    // With the read-only register at 0 and the read-write one all ones, any input reading true
    // would mean it came from the wrong register.
    poke(data_2_ro, 0);
    ASSERT_EQ(standin::call_funct("soc_pin_bank.read", "t"), "");
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(standin::get_bit(in_pin(k))) << k;
}

TEST_F(soc_pin_bank, revision_comes_from_the_first_revision_line_with_a_number) {
    struct cpuinfo_case {
        const char *text;
        int result;
        const char *revision_line; // null: no message at all
    };
    // Cases without a usable Revision line fail the load with no message; this includes the empty
    // text and a "CPU revision" line. A non-numeric Revision is passed over for a later one.
    // "Revision 5" without a colon is passed over, and 6 wins over the later 8. A negative number
    // is reported as it stands.
    const std::vector<cpuinfo_case> cases{
        {"processor\t: 0\nHardware\t: Xilinx Zynq Platform\n", -1, nullptr},
        {"", -1, nullptr},
        {"CPU revision\t: 7\n", -1, nullptr},
        {"Revision\t: none\nRevision\t: 12\n", 0, "3 SOC_PIN_BANK: Zynq Revision 12 \n"},
        {"Revision 5\nRevision: 6\nRevision: 8\n", 0, "3 SOC_PIN_BANK: Zynq Revision 6 \n"},
        {"Revision\t: -2\n", 0, "3 SOC_PIN_BANK: Zynq Revision -2 \n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        write_cpuinfo(c.text);
        EXPECT_EQ(load(), c.result);
        std::vector<std::string> s = said();
        if (c.revision_line) {
            ASSERT_FALSE(s.empty());
            EXPECT_EQ(s[0], c.revision_line);
        } else {
            EXPECT_TRUE(s.empty());
            // A failed revision read must also leave the device closed.
            EXPECT_FALSE(device_open());
        }
    }
}

TEST_F(soc_pin_bank, a_missing_cpu_description_is_reported) {
    // The redirect points /proc/cpuinfo at a file that does not exist, so the open fails with
    // errno 2, reported at level 1.
    setenv("SHIM_CPUINFO", (dir + "/none").c_str(), 1);
    EXPECT_EQ(load(), -1);
    EXPECT_EQ(said(), std::vector<std::string>{"1 SOC_PIN_BANK: can't open /proc/cpuinfo: 2 - No such file or directory\n"});
}

TEST_F(soc_pin_bank, descriptor_0_is_a_valid_device) {
    // Keeps a copy of standard input so that descriptor 0 can be put back after the load.
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    // With descriptor 0 closed, the device open during the load gets 0, the lowest free number.
    // The load must still treat that as a valid device.
    const int r = load();
    // Checked before unloading, because unloading closes the device and frees descriptor 0.
    const bool on_0 = [&] {
        char target[4096];
        ssize_t n = readlink("/proc/self/fd/0", target, sizeof target - 1);
        return n > 0 && std::string(target, n) == mem;
    }();
    // Unloads only after a successful load, and before descriptor 0 is restored over the device.
    if (r == 0) standin::unload("soc_pin_bank");
    dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(on_0);
}

// Every start-up failure after the device was opened gives the device and
// its page back; failures after registering end the component.
TEST_F(soc_pin_bank, failed_start_ups_release_the_device) {
    struct failure_case {
        const char *name;
        std::function<void()> arrange;
        std::string message;
        // Whether the component was registered before the failure, and so must be ended with
        // halg_exit.
        bool registered;
    };
    const std::string fifo = dir + "/fifo";
    // A FIFO opens like a file but cannot be mapped. The "no mapping" case points the device at it
    // and expects error 19.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Given a call index, fail_call counts from zero. hal_pin_newf call 3 is output pin 3, and
    // call 10 is input pin 2, after the eight outputs at indexes 0-7. hal_export_funct 0 and 1 are
    // the write and read functs, in that order.
    const std::vector<failure_case> cases{
        {"no device", [&] { setenv("SHIM_DEV_MEM", (dir + "/none").c_str(), 1); },
         "1 SOC_PIN_BANK: ERROR: Unable to open /dev/mem. Quitting.\n", false},
        {"64 KiB pages", [] { setenv("SHIM_PAGE_SIZE", "65536", 1); },
         "1 SOC_PIN_BANK: ERROR: Pheripheral not aligned to page start! \n", false},
        {"no mapping", [&] { setenv("SHIM_DEV_MEM", fifo.c_str(), 1); },
         "1 SOC_PIN_BANK: ERROR: Unable to map the GPIO registers: 19 - No such device\n", false},
        {"no pointer arrays", [] { standin::fail_call("halg_malloc", 1); },
         "1 SOC_PIN_BANK: ERROR: hal_malloc() failed\n", false},
        {"no component", [] { standin::fail_call("hal_xinit", 0, -5); },
         "1 SOC_PIN_BANK: ERROR: hal_init() failed\n", false},
        {"output pin 3", [] { standin::fail_call("hal_pin_newf", 3, -5); },
         "1 SOC_PIN_BANK: ERROR: pin 3 export failed with err=-5\n", true},
        {"input pin 2", [] { standin::fail_call("hal_pin_newf", 10, 7); },
         "1 SOC_PIN_BANK: ERROR: pin 2 export failed with err=7\n", true},
        {"write funct", [] { standin::fail_call("hal_export_funct", 0, -5); },
         "1 SOC_PIN_BANK: ERROR: write funct export failed\n", true},
        {"read funct", [] { standin::fail_call("hal_export_funct", 1, -5); },
         "1 SOC_PIN_BANK: ERROR: read funct export failed\n", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        // Restores the device path and page size each round, because the previous case's arrange
        // may have changed them.
        setenv("SHIM_DEV_MEM", mem.c_str(), 1);
        unsetenv("SHIM_PAGE_SIZE");
        c.arrange();
        EXPECT_EQ(load(), -1);
        std::vector<std::string> s = said();
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.back(), c.message);
        bool exited = false;
        // rfind at position 0 is a prefix test: true when any recorded call starts with
        // "halg_exit(".
        for (auto &line : standin::calls()) exited |= line.rfind("halg_exit(", 0) == 0;
        EXPECT_EQ(exited, c.registered);
        EXPECT_FALSE(device_open());
        EXPECT_FALSE(device_mapped());
    }
}

TEST_F(soc_pin_bank, other_devices_stay_out_of_reach) {
    // The preload library refuses every other device path.
    EXPECT_LT(::open("/dev/null", O_RDONLY), 0);
    // errno comes from the preload library, which refuses every /dev/ path other than /dev/mem.
    EXPECT_EQ(errno, EACCES);
}

} // namespace
