// fifo_tap as a process, with this test as the real-time sampler: it makes
// the FIFO segment under the name the client library gives the key, writes
// records and advances `in`.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"
#include "sample_fifo.h"
#include "standin/hal_segment.hpp"

namespace {

using testing_support::process;

// An instance number of this test program alone.
int instance() { return 256 + static_cast<int>(getpid()); }
std::string instance_env() { return "RTAPI_INSTANCE=" + std::to_string(instance()); }

// Builds "/hal-<instance>-<key as eight lowercase hex digits>"; for instance 1256 and key 0x2a it
// gives "/hal-1256-0000002a", the same name the reader forms from RTAPI_INSTANCE.
std::string shm_name(uint32_t key) {
    char buf[64];
    snprintf(buf, sizeof buf, "/hal-%d-%8.8x", instance(), key);
    return buf;
}
// The instance goes into the top byte of the key, above a fixed base, and only its low 8 bits
// survive the shift: instance 1256 (0x4e8) keeps 0xe8 and gives key 0xe8414c32.
std::string hal_segment_name() { return shm_name((uint32_t(instance()) << 24) | 0x414c32u); }

// Objects of this instance left in /dev/shm.
std::vector<std::string> leftovers() {
    std::vector<std::string> found;
    // The trailing dash keeps instance 12 from matching names of instance 123; readdir names have
    // no leading slash.
    const std::string prefix = "hal-" + std::to_string(instance()) + "-";
    // If /dev/shm cannot be opened, the list is empty.
    if (DIR *d = opendir("/dev/shm")) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name).starts_with(prefix)) found.push_back(e->d_name);
        closedir(d);
    }
    return found;
}

void remove_leftovers() {
    // shm_unlink wants the leading slash that readdir leaves off.
    for (auto &n : leftovers()) shm_unlink(("/" + n).c_str());
}

// The sampler's side of one FIFO.
class sampler {
  public:
    // O_EXCL makes the test fail on a segment left from earlier, which is why SetUp clears
    // leftovers first; a non-zero size overrides the computed one so a header can claim a ring
    // larger than its segment.
    sampler(int channel, int32_t depth, int32_t num_values, std::vector<int32_t> types = {},
            size_t size = 0, uint32_t magic = SAMPLE_FIFO_MAGIC)
        : name(shm_name(SAMPLE_FIFO_KEY + channel)), values(num_values) {
        // A 104-byte header, then depth records of num_values + 1 eight-byte slots, the last
        // holding the sample number; depth 8 with 8 values gives 104 + 8 * 9 * 8 = 680 bytes.
        bytes = size ? size : 104 + size_t(depth) * size_t(num_values + 1) * 8;
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(fd, 0) << name;
        // ftruncate fills the new segment with zeros, so in, out and last_sample start at 0.
        EXPECT_EQ(ftruncate(fd, off_t(bytes)), 0);
        mem = static_cast<uint8_t *>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        // The mapping outlives the descriptor.
        close(fd);
        h = reinterpret_cast<sample_fifo_header *>(mem);
        h->depth = depth;
        h->num_values = num_values;
        // Every type slot starts at 3, and the given types then replace the leading ones; a 2 at
        // slot 4 is what ends the reader's line in
        // value_that_is_not_s32_ends_the_line_and_the_program.
        for (int i = 0; i < SAMPLE_FIFO_MAX_VALUES; ++i) h->value_types[i] = 3;
        for (size_t i = 0; i < types.size(); ++i) h->value_types[i] = types[i];
        // The magic is stored last, with release order, so a reader that sees it also sees depth,
        // num_values and the types; another magic lets a test offer a segment the reader refuses.
        __atomic_store_n(&h->magic, magic, __ATOMIC_RELEASE);
    }
    // Unlinking here is what lets TearDown find /dev/shm clear once the sampler goes out of scope.
    ~sampler() {
        munmap(mem, bytes);
        shm_unlink(name.c_str());
    }
    // Writes a record at `in` and then advances `in`.
    void push(int32_t sample, const std::vector<int32_t> &v) {
        uint8_t *rec = mem + 104 + size_t(h->in) * size_t(values + 1) * 8;
        // Each value fills the low 4 bytes of its 8-byte slot and the rest is zeroed; values past
        // num_values are dropped and missing ones stay 0.
        memset(rec, 0, size_t(values + 1) * 8);
        for (size_t i = 0; i < v.size() && int(i) < values; ++i) memcpy(rec + i * 8, &v[i], 4);
        memcpy(rec + size_t(values) * 8, &sample, 4);
        // The write index wraps to 0 at depth: with depth 4, in 3 becomes 0.
        int32_t next = h->in + 1 >= h->depth ? 0 : h->in + 1;
        // The record is complete before `in` moves, and the release store orders the two, so the
        // reader never sees an index ahead of its data.
        __atomic_store_n(&h->in, next, __ATOMIC_RELEASE);
    }
    // `out` is the reader's index; a test waits for it to reach `in` to know every record was
    // taken.
    int32_t out() const { return __atomic_load_n(&h->out, __ATOMIC_ACQUIRE); }

    // Public so tests can set last_sample, in and out directly before the reader starts.
    sample_fifo_header *h;

  private:
    std::string name;
    int values;
    size_t bytes;
    uint8_t *mem;
};

struct result {
    int status;
    std::string out, err;
};

// Runs the built program with the test's instance in its environment and waits for it to end,
// returning exit status and both captured streams.
result run_tap(const std::vector<std::string> &args) {
    std::vector<std::string> argv{FIFO_TAP};
    argv.insert(argv.end(), args.begin(), args.end());
    process p(argv, {instance_env()});
    int status = p.wait();
    return {status, p.out(), p.err()};
}

class fifo_tap_program : public ::testing::Test {
  protected:
    void SetUp() override { remove_leftovers(); }
    void TearDown() override {
        // Checks that neither the reader nor the sampler left a segment of this instance behind,
        // then clears them so the next test can still create with O_EXCL.
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "left behind in /dev/shm";
        remove_leftovers();
    }
};

// Every refused command line must end with status 1 and nothing on standard output.
TEST_F(fifo_tap_program, bad_command_lines) {
    const std::string usage = "valid options are:\n\t-t\t\ttag values with sample number\n\t-c <int>\t channel number\n"
                              "\t-n <int>\t sample count\n\t-N <name>\t set HAL component name\n";
    struct bad {
        std::vector<std::string> args;
        std::string err; // the whole standard error, or its end for getopt's own complaints
        bool whole;
    };
    for (const auto &c : std::vector<bad>{
             {{"-c", "8"}, "ERROR: invalid channel number '8'\n", true},
             {{"-c", "-1"}, "ERROR: invalid channel number '-1'\n", true},
             {{"-c", "2x"}, "ERROR: invalid channel number '2x'\n", true},
             {{"-c", ""}, "ERROR: invalid channel number ''\n", true},
             {{"-n", "-5"}, "ERROR: invalid sample count '-5'\n", true},
             {{"-n", "3x"}, "ERROR: invalid sample count '3x'\n", true},
             {{"-n", "99999999999999999999"}, "ERROR: invalid sample count '99999999999999999999'\n", true},
             {{"out1", "out2"}, "ERROR: At most one filename may be specified\n", true},
             {{"-x"}, "ERROR: unknown option '?'\n" + usage, false},
             {{"-c"}, "ERROR: unknown option '?'\n" + usage, false}}) {
        std::string what;
        for (auto &a : c.args) what += a + " ";
        result r = run_tap(c.args);
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.out, "") << what;
        // getopt prints its own complaint first, so for those cases only the end of standard error
        // is compared.
        if (c.whole) EXPECT_EQ(r.err, c.err) << what;
        else EXPECT_TRUE(r.err.ends_with(c.err)) << what << ": " << r.err;
    }
    struct stat st;
    // "out1" is a relative path, so this checks the working directory.
    EXPECT_NE(stat("out1", &st), 0) << "no output file made on a refused command line";
}

TEST_F(fifo_tap_program, count_of_records_then_status_zero) {
    // Value slots map to labels in order: 0 SMax, 1 SLast, 2 SMax Jitter, 3 SAvg Jitter, 4 BMax, 5
    // BLast, 6 BMax Jitter, 7 BAvg Jitter, each printed right-aligned in 9 columns; values of 0 or
    // below are left out, so record 2 prints slots 1, 4, 5, 6 and 7 only and the empty record 3
    // prints a bare newline.
    sampler s(0, 8, 8);
    s.push(1, {1500});
    s.push(2, {0, 20, 0, -4, 5, 6, 7, 12345678});
    s.push(3, {});
    s.push(4, {99});
    result r = run_tap({"-n", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "\tSMax\t     1500\n"
                     "\tSLast\t       20\tBMax\t        5\tBLast\t        6\tBMax Jitter\t        7"
                     "\tBAvg Jitter\t 12345678\n"
                     "\n");
    // With -n 3 the fourth record stays unread: out is 3 and last_sample is the last sample number
    // read.
    EXPECT_EQ(s.out(), 3);
    EXPECT_EQ(s.h->last_sample, 3);
}

TEST_F(fifo_tap_program, zero_count_reads_nothing) {
    sampler s(2, 4, 8);
    s.push(1, {5});
    // With -n 0 nothing is read, so out stays at 0.
    result r = run_tap({"-c", "2", "-n", "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(s.out(), 0);
}

TEST_F(fifo_tap_program, tags_and_overruns) {
    // Channel 7 is the highest accepted (8 is refused) and 9 values are within the limit of 20.
    sampler s(7, 8, 9);
    // last_sample 6 makes sample 7 follow on; 9 after 7 skips 8, so "overrun" is printed before
    // its line, and 10 after 9 follows on again.
    s.h->last_sample = 6;
    s.push(7, {1500});
    s.push(9, {0, 3});
    s.push(10, {});
    result r = run_tap({"-t", "-c", "7", "-n", "3"});
    EXPECT_EQ(r.status, 0);
    // With -t each line starts "# <sample>", and a record with no value above 0 prints only the
    // tag.
    EXPECT_EQ(r.out, "# 7\tSMax\t     1500\noverrun\n# 9\tSLast\t        3\n# 10\n");
    EXPECT_EQ(s.h->last_sample, 10);
}

TEST_F(fifo_tap_program, value_that_is_not_s32_ends_the_line_and_the_program) {
    sampler s(0, 4, 8, {3, 3, 3, 3, 2});
    s.push(1, {10, 0, 30, 40, 50});
    result r = run_tap({});
    EXPECT_EQ(r.status, 1);
    // Output stops before the type-2 slot without a newline and the program exits 1; slot 1 holds
    // 0 and is left out.
    EXPECT_EQ(r.out, "\tSMax\t       10\tSMax Jitter\t       30\tSAvg Jitter\t       40");
}

TEST_F(fifo_tap_program, wrong_magic_or_no_sampler_ends_silently) {
    {
        // A magic the reader does not expect makes it end with status 1 and print nothing at all.
        sampler s(0, 4, 8, {}, 0, 0x12345678u);
        result r = run_tap({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
    // Without a sampler the reader's own attachment shows no magic; it takes
    // the segment it made with it.
    result r = run_tap({"-c", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(fifo_tap_program, headers_and_indexes_out_of_range_are_refused) {
    struct bad_fifo {
        const char *what;
        int32_t depth, num_values;
        size_t size; // 0: what the header says
        int32_t out;
        std::string err;
    };
    // Depth must be at least 1, values 1 to 20, the ring must fit the segment (1000 records of 9
    // slots need 104 + 1000 * 9 * 8 = 72104 bytes, more than 4096), and out must lie in 0 to depth
    // - 1.
    for (const auto &c : std::vector<bad_fifo>{
             {"no slots", 0, 8, 4096, 0, "ERROR: invalid FIFO header: depth 0, 8 values\n"},
             {"negative depth", -3, 8, 4096, 0, "ERROR: invalid FIFO header: depth -3, 8 values\n"},
             {"no values", 4, 0, 4096, 0, "ERROR: invalid FIFO header: depth 4, 0 values\n"},
             {"21 values", 4, 21, 4096, 0, "ERROR: invalid FIFO header: depth 4, 21 values\n"},
             {"ring past 31 bits", 0x7FFFFFFF, 20, 4096, 0,
              "ERROR: invalid FIFO header: depth 2147483647, 20 values\n"},
             {"ring larger than the segment", 1000, 8, 4096, 0,
              "ERROR: couldn't re-allocate user/RT shared memory\n"},
             {"read index past the ring", 4, 8, 0, 7, "ERROR: FIFO read index 7 outside the ring of 4 records\n"},
             {"negative read index", 4, 8, 0, -1, "ERROR: FIFO read index -1 outside the ring of 4 records\n"}}) {
        // A size of 0 lets the constructor size the segment to the header, so only the index cases
        // get a ring that fits.
        sampler s(1, c.depth, c.num_values, {}, c.size);
        s.h->out = c.out;
        // `in` at 2 gives the reader records to take if it accepted the header.
        s.h->in = 2;
        result r = run_tap({"-c", "1"});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST_F(fifo_tap_program, registration_failure) {
    sampler s(0, 4, 8);
    // A 60-character component name is refused by hal_init with -22, which is -EINVAL on Linux.
    result r = run_tap({"-N", std::string(60, 'n')});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ERROR: hal_init() failed: -22\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(fifo_tap_program, output_file_is_written_from_its_start) {
    char path[] = "/tmp/fifo_tap_out_XXXXXX";
    int fd = mkstemp(path);
    // Stale bytes longer than the output show whether the file is truncated rather than
    // overwritten in place.
    const std::string stale(200, 'z');
    ASSERT_EQ(write(fd, stale.data(), stale.size()), ssize_t(stale.size()));
    close(fd);
    sampler s(0, 4, 8);
    s.push(1, {42});
    result r = run_tap({"-n", "1", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    std::ifstream f(path);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(text.str(), "\tSMax\t       42\n");
    unlink(path);
}

// Without -n the reader drains records as they come until a signal, which
// releases the segment and the component and ends it with status 1.
TEST_F(fifo_tap_program, runs_until_a_signal_and_releases_everything) {
    // Each signal gets a fresh sampler and reader, so the second round also checks that the first
    // released everything.
    for (int sig : {SIGINT, SIGTERM}) {
        sampler s(3, 4, 8);
        s.push(1, {11});
        process p({FIFO_TAP, "-c", "3"}, {instance_env()});
        // The first record's line shows the reader has attached and registered before the HAL
        // segment is read.
        ASSERT_TRUE(p.wait_for_output("\tSMax\t       11\n"));

        // Registered under its default name while it runs.
        int fd = shm_open(hal_segment_name().c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        auto *hal = static_cast<standin::client::hal_segment_header *>(
            mmap(nullptr, standin::client::hal_segment_size, PROT_READ, MAP_SHARED, fd, 0));
        close(fd);
        bool registered = false;
        // A slot counts only with a non-zero id, kind 2, ready 1 and the default name "fifo_tap"
        // followed by the child's process id.
        for (auto &c : hal->components)
            registered |= c.id != 0 && c.kind == 2 && c.ready == 1 &&
                          std::string(c.name) == "fifo_tap" + std::to_string(p.id());
        munmap(hal, standin::client::hal_segment_size);
        EXPECT_TRUE(registered);

        // Records that arrive while it waits, around the end of the ring.
        for (int32_t n = 2; n <= 6; ++n) {
            s.push(n, {n * 100});
            ASSERT_TRUE(p.wait_until([&] { return s.out() == s.h->in; })) << n;
        }
        p.signal(sig);
        // Status 1 means the reader handled the signal and exited itself rather than being killed.
        EXPECT_EQ(p.wait(), 1) << sig;
        EXPECT_EQ(p.out(), "\tSMax\t       11\n\tSMax\t      200\n\tSMax\t      300\n\tSMax\t      400\n"
                           "\tSMax\t      500\n\tSMax\t      600\n");
        EXPECT_EQ(p.err(), "");
        struct stat st;
        // hal_segment_name starts with a slash, so this forms the path under /dev/shm; its absence
        // shows the component was released.
        EXPECT_NE(stat(("/dev/shm" + hal_segment_name()).c_str(), &st), 0) << "component released";
    }
}

} // namespace
