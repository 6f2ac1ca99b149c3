// uio_poke against a made-up device tree: name files under sys/class/uio and
// a 64 KiB regular file standing in for the device. Every command line runs
// twice: in-process through uio_poke::run with the tree as root, and as the
// installed program, whose UIO paths a preload library sends into the tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "process.hpp"
#include "uio_poke.hpp"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t pattern = 0xC0DE0000; // the word at offset k starts as pattern | k
constexpr char located0[] = "located hm2-socfpga0 on /dev/uio0\n";
constexpr char hex[] = "Hex address value input found";
constexpr char dec[] = "Assuming decimal address value input";
const std::string use = " use: uio_poke -h to show valid options and argunemts\n";
// The value-missing answer ends without an end of line.
const std::string value_missing = "Value missing use: uio_poke -h to show valid options and argunemts";

struct outcome {
    int status; // as the process ends: -1 is 255
    std::string out, err;
};

class fake_uio {
  public:
    fake_uio() {
        char dir[] = "/tmp/uio_poke_test_XXXXXX";
        root_ = mkdtemp(dir);
    }
    ~fake_uio() { fs::remove_all(root_); }
    const std::string &root() const { return root_; }

    void name(int n, const std::string &text) {
        fs::path dir = root_ + "/sys/class/uio/uio" + std::to_string(n);
        fs::create_directories(dir);
        std::ofstream(dir / "name") << text;
    }
    fs::path device_path(int n) const { return root_ + "/dev/uio" + std::to_string(n); }
    // A 64 KiB register window whose words hold pattern | offset.
    void device(int n) {
        fs::create_directories(root_ + "/dev");
        std::ofstream f(device_path(n), std::ios::binary | std::ios::trunc);
        for (uint32_t at = 0; at < uio_poke::window_bytes; at += 4) {
            uint32_t w = pattern | at;
            f.write(reinterpret_cast<const char *>(&w), 4);
        }
    }
    std::vector<uint32_t> words(int n) const {
        std::vector<uint32_t> w(uio_poke::window_bytes / 4);
        std::ifstream f(device_path(n), std::ios::binary);
        f.read(reinterpret_cast<char *>(w.data()), static_cast<std::streamsize>(uio_poke::window_bytes));
        return w;
    }
    // The device's words are the start pattern, except `changed` (offset -> word).
    ::testing::AssertionResult untouched_but(int n, const std::map<uint32_t, uint32_t> &changed = {}) const {
        auto w = words(n);
        for (uint32_t at = 0; at < uio_poke::window_bytes; at += 4) {
            auto c = changed.find(at);
            uint32_t want = c == changed.end() ? (pattern | at) : c->second;
            if (w[at / 4] != want)
                return ::testing::AssertionFailure() << "word at " << at << " is 0x" << std::hex << w[at / 4]
                                                     << ", expected 0x" << want;
        }
        return ::testing::AssertionSuccess();
    }

  private:
    std::string root_;
};

std::string slurp_stream(char *buf, size_t len) { return std::string(buf, len); }

outcome in_process(const fake_uio &tree, const std::vector<std::string> &args) {
    std::vector<std::string> words{"uio_poke"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    char *out_buf = nullptr, *err_buf = nullptr;
    size_t out_len = 0, err_len = 0;
    FILE *out = open_memstream(&out_buf, &out_len);
    FILE *err = open_memstream(&err_buf, &err_len);
    int status = uio_poke::run(static_cast<int>(words.size()), argv.data(), tree.root().c_str(), out, err);
    fclose(out);
    fclose(err);
    outcome r{status & 0xff, slurp_stream(out_buf, out_len), slurp_stream(err_buf, err_len)};
    free(out_buf);
    free(err_buf);
    return r;
}

outcome as_process(const fake_uio &tree, const std::vector<std::string> &args) {
    std::vector<std::string> argv{UIO_POKE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"UIO_FAKE_ROOT=" + tree.root()};
    // Under the emulator the preload is handed to the target's loader by the
    // launcher; natively it goes through the environment. The sanitizers'
    // runtime accepts another library ahead of it only when told so.
    if (std::string(CHILD_LAUNCHER).empty()) env.push_back(std::string("LD_PRELOAD=") + FAKE_UIO_PATHS);
    const char *asan = getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0");
    auto r = testing_support::run_child(argv, env);
    return {r.status, r.out, r.err};
}

using runner = outcome (*)(const fake_uio &, const std::vector<std::string> &);

class uio_poke_runs : public ::testing::TestWithParam<runner> {
  protected:
    outcome run(const std::vector<std::string> &args) { return GetParam()(tree, args); }
    fake_uio tree;
};

// ---- command lines -----------------------------------------------------------

struct command_case {
    std::vector<std::string> args;
    std::string out; // after the located line
    std::string err;
    int status;
    std::map<uint32_t, uint32_t> written; // offset -> word
};

const std::vector<command_case> command_cases = {
    // The table of options.
    {{}, "", "", 0, {}},
    {{"-h"},
     "uio_poke: Utility to read or write hm2socfpga memory locatons\n"
     "Note: the qovsocfpga uio0 driver needs to be active\n"
     " To input Hexadecimal Address and data values, preceed the number with 0x:\n"
     "Usage options:\n"
     " -h For this help message.\n"
     " -r For reading an address: [-r <address>]\n"
     " -w For writing an address: [-w <address> <value>]\n",
     "", 0, {}},
    {{"-r", "0x10"}, std::string(hex) + "Read: Address   0x00000010\t16\n \tvalue = 0xC0DE0010\t3235774480 \n", "", 0, {}},
    {{"-r", "16"}, std::string(dec) + "Read: Address   0x00000010\t16\n \tvalue = 0xC0DE0010\t3235774480 \n", "", 0, {}},
    {{"-w", "0x10", "0xdeadbeef"},
     std::string(hex) + "Write: Wrote:  0xDEADBEEF\t 3735928559\tto Address --> 0x00000010\t16 \n", "", 0,
     {{16, 0xDEADBEEF}}},
    {{"-w", "8", "123"}, std::string(dec) + "Write: Wrote:  0x0000007B\t 123\tto Address --> 0x00000008\t8 \n", "", 0,
     {{8, 123}}},
    // Only the second character of the option is looked at: "xr" is a read,
    // "r" (whose second character is its end) is no option at all.
    {{"xr", "4"}, std::string(dec) + "Read: Address   0x00000004\t4\n \tvalue = 0xC0DE0004\t3235774468 \n", "", 0, {}},
    {{"r", "4"}, std::string(dec) + "Wrong option: r\n" + use, "", 0, {}},
    {{"-read", "4"}, std::string(dec) + "Read: Address   0x00000004\t4\n \tvalue = 0xC0DE0004\t3235774468 \n", "", 0,
     {}},
    // A capital X is not a hexadecimal prefix: decimal parsing stops at it.
    {{"-r", "0X10"}, std::string(dec) + "Read: Address   0x00000000\t0\n \tvalue = 0xC0DE0000\t3235774464 \n", "", 0, {}},
    {{"-r", "0xFFFC"}, std::string(hex) + "Read: Address   0x0000FFFC\t65532\n \tvalue = 0xC0DEFFFC\t3235839996 \n", "",
     0, {}},
    // A value parses as strtoul parses it on the 32-bit target.
    {{"-w", "0xfffc", "-1"},
     std::string(hex) + "Write: Wrote:  0xFFFFFFFF\t 4294967295\tto Address --> 0x0000FFFC\t65532 \n", "", 0,
     {{0xFFFC, 0xFFFFFFFF}}},
    {{"-w", "0", "12ab"}, std::string(dec) + "Write: Wrote:  0x0000000C\t 12\tto Address --> 0x00000000\t0 \n", "", 0,
     {{0, 12}}},
    // Handled mistakes: status 0, nothing written.
    {{"-w", "0x10"}, std::string(hex) + value_missing, "", 0, {}},
    {{"-w", "8", "1", "2"}, std::string(dec) + value_missing, "", 0, {}},
    {{"-x", "4"}, std::string(dec) + "Wrong option: -x\n" + use, "", 0, {}},
    {{"-h", "4"}, std::string(dec) + "Wrong option: -h\n" + use, "", 0, {}},
    {{"", "4"}, std::string(dec) + "Wrong option: \n" + use, "", 0, {}},
    {{"-q"}, "Wrong option -q\n" + use, "", 0, {}},
    {{"-r"}, "Wrong option -r\n" + use, "", 0, {}},
    {{""}, "Wrong option \n" + use, "", 0, {}},
    // Refused before the window is touched.
    {{"-r", "65536"}, dec,
     "    ERROR: address 0x00010000 lies outside the register window (0x00000000 to 0x0000FFFC)\n", 2, {}},
    {{"-w", "0x10000", "5"}, hex,
     "    ERROR: address 0x00010000 lies outside the register window (0x00000000 to 0x0000FFFC)\n", 2, {}},
    {{"-x", "0xfffffffc"}, hex,
     "    ERROR: address 0xFFFFFFFC lies outside the register window (0x00000000 to 0x0000FFFC)\n", 2, {}},
    {{"-r", "-4"}, dec,
     "    ERROR: address 0xFFFFFFFC lies outside the register window (0x00000000 to 0x0000FFFC)\n", 2, {}},
    {{"-r", "0xfffe"}, hex, "    ERROR: address 0x0000FFFE is not a multiple of 4\n", 2, {}},
    {{"-w", "6", "1"}, dec, "    ERROR: address 0x00000006 is not a multiple of 4\n", 2, {}},
    {{"-r", "4294967296"}, dec, "    ERROR: address 4294967296 does not fit in 32 bits\n", 2, {}},
    {{"-r", "0x100000010"}, hex, "    ERROR: address 0x100000010 does not fit in 32 bits\n", 2, {}},
    {{"-w", "0", "0x100000000"}, dec, "    ERROR: value 0x100000000 does not fit in 32 bits\n", 2, {}},
};

TEST_P(uio_poke_runs, command_lines) {
    tree.name(0, "hm2-socfpga0\n");
    for (const auto &c : command_cases) {
        std::string line;
        for (const auto &a : c.args) line += " '" + a + "'";
        SCOPED_TRACE("uio_poke" + line);
        tree.device(0);
        outcome r = run(c.args);
        EXPECT_EQ(r.out, located0 + c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(tree.untouched_but(0, c.written));
    }
}

// ---- finding the device --------------------------------------------------------

TEST_P(uio_poke_runs, uses_the_first_device_whose_name_starts_with_hm2_socfpga0) {
    tree.name(0, "uio_pdrv_genirq\n");
    tree.name(2, "hm2-socfpga\n"); // one character short
    tree.name(3, "hm2-socfpga0\n");
    tree.name(5, "hm2-socfpga0\n");
    for (int n : {0, 2, 3, 5}) tree.device(n);
    outcome r = run({"-w", "0", "7"});
    EXPECT_EQ(r.out, "located hm2-socfpga0 on /dev/uio3\n" + std::string(dec) +
                         "Write: Wrote:  0x00000007\t 7\tto Address --> 0x00000000\t0 \n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(tree.untouched_but(3, {{0, 7}}));
    for (int n : {0, 2, 5}) EXPECT_TRUE(tree.untouched_but(n)) << "uio" << n;
}

TEST_P(uio_poke_runs, a_longer_name_matches_up_to_uio99) {
    tree.name(99, "hm2-socfpga0.fpga-bridge");
    tree.device(99);
    outcome r = run({});
    EXPECT_EQ(r.out, "located hm2-socfpga0 on /dev/uio99\n");
    EXPECT_EQ(r.status, 0);
}

// ---- failures to find, open or map the device -------------------------------------

// These go to standard output, after the located line where there is one,
// with nothing on standard error; the text has no end of line added.
TEST_P(uio_poke_runs, device_failures_are_printed_on_standard_output) {
    struct failure_case {
        const char *what;
        void (*make)(fake_uio &);
        std::string out;
        int status;
    };
    const failure_case cases[] = {
        {"no device found",
         [](fake_uio &t) {
             t.name(0, "hm2-socfpg\n");
             t.name(100, "hm2-socfpga0\n"); // past the last number searched
             t.device(100);
         },
         " didn't find a valid hm2-socfpga0 uio device", 255},
        {"device file that cannot be opened", [](fake_uio &t) { t.name(1, "hm2-socfpga0\n"); },
         "located hm2-socfpga0 on /dev/uio1\n    ERROR: could not open /dev/uio1 ...\n", 1},
        {"device file that cannot be mapped",
         [](fake_uio &t) {
             t.name(0, "hm2-socfpga0\n");
             fs::create_directories(t.root() + "/dev");
             // A FIFO opens read-write but refuses mmap.
             ASSERT_EQ(mkfifo(t.device_path(0).c_str(), 0600), 0);
         },
         std::string(located0) + "    ERROR: mmap() failed...", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fake_uio fresh;
        c.make(fresh);
        outcome r = GetParam()(fresh, {"-r", "0"});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, c.status);
    }
}

INSTANTIATE_TEST_SUITE_P(uio_poke, uio_poke_runs, ::testing::Values(&in_process, &as_process),
                         [](const auto &info) { return info.index == 0 ? "in_process" : "as_process"; });

// ---- numbers ----------------------------------------------------------------------

TEST(uio_poke_numbers, parse_as_strtoul_on_the_target_and_refuse_what_does_not_fit) {
    struct {
        const char *text;
        std::optional<uint32_t> value;
    } cases[] = {
        {"0x10", 16u},
        {"16", 16u},
        {"0X10", 0u},
        {"0x", 0u},
        {"", 0u},
        {"abc", 0u},
        {" 7", 7u},
        {"+7", 7u},
        {"0xffffffff", 0xFFFFFFFFu},
        {"4294967295", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},
        {"-4294967295", 1u},
        {"4294967296", std::nullopt},
        {"-4294967296", std::nullopt},
        {"0x100000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        uint32_t v = 0x12345678;
        bool ok = uio_poke::parse_number(c.text, v);
        EXPECT_EQ(ok, c.value.has_value());
        if (c.value) {
            EXPECT_EQ(v, *c.value);
        }
    }
}

} // namespace
