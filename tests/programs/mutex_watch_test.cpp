// mutex_watch as a process, with this test laying out a runtime instance's
// global, RTAPI and HAL segments under the POSIX names that the segment
// library forms ("/hal-<instance>-<key>").
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using testing_support::process;

// key() puts the instance number in the top byte above each of these base keys.
constexpr unsigned global_base = 0x154711, rtapi_base = 0x280a48, hal_base = 0x414c32;

// An instance number (1 to 255) that no other test program uses meanwhile,
// held by a lock on a file of its own.
class instance_lock {
  public:
    // Tries the 255 numbers in turn from 1 + pid % 255, wrapping after 255: pid 1000 starts at
    // 236. A non-blocking exclusive flock skips numbers another process holds.
    instance_lock() {
        for (int i = 0; i < 255; ++i) {
            int n = 1 + (static_cast<int>(getpid()) + i) % 255;
            path = "/tmp/orvane_rtapi_instance_" + std::to_string(n) + ".lock";
            fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
                number = n;
                return;
            }
            if (fd >= 0) close(fd);
        }
    }
    // Closing the descriptor drops the lock.
    ~instance_lock() {
        unlink(path.c_str());
        close(fd);
    }
    // Stays -1 when every number was held; SetUp then fails the test.
    int number = -1;

  private:
    std::string path;
    int fd = -1;
};

// One segment made by the test, as the runtime would make it.
class segment {
  public:
    // The key and name follow the same "/hal-<instance>-<key>" form the watcher looks up; O_EXCL
    // fails the test if such a segment already exists.
    segment(int instance, unsigned base, size_t size) : bytes(size) {
        key = (unsigned(instance) << 24) | base;
        char buf[64];
        snprintf(buf, sizeof buf, "/hal-%d-%8.8x", instance, key);
        name = buf;
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(fd, 0) << name;
        EXPECT_EQ(ftruncate(fd, off_t(size)), 0);
        mem = static_cast<char *>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        close(fd);
    }
    ~segment() {
        munmap(mem, bytes);
        shm_unlink(name.c_str());
    }
    // Writes one 32-bit word at a byte offset; the atomic store keeps the value whole for the
    // watcher, which polls the same memory from its own process.
    void set(size_t byte, int32_t v) { __atomic_store_n(reinterpret_cast<int32_t *>(mem + byte), v, __ATOMIC_RELAXED); }
    unsigned key;

  private:
    std::string name;
    size_t bytes;
    char *mem;
};

// Lowercase hex without padding, as the watcher prints keys.
std::string hex(unsigned v) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}

// The strerror text for ENOENT, which follows each attach complaint.
const std::string missing = " No such file or directory\n";

class mutex_watch_program : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_GT(inst.number, 0) << "no free instance number"; }
    instance_lock inst;
    std::string arg() const { return std::to_string(inst.number); }
    unsigned key(unsigned base) const { return (unsigned(inst.number) << 24) | base; }
};

// With no segments the program ends by itself with status 1.
TEST_F(mutex_watch_program, nothing_running) {
    process p({MUTEX_WATCH, arg()});
    EXPECT_EQ(p.wait(), 1);
    EXPECT_EQ(p.out(), "nothing to attach to!\n");
    // The HAL segment is not tried without the global one.
    EXPECT_EQ(p.err(), "cannot attach global segment key=" + hex(key(global_base)) + missing +
                           "cannot attach rtapi segment key=" + hex(key(rtapi_base)) + missing);
}

TEST_F(mutex_watch_program, without_an_argument_the_keys_are_the_base_keys) {
    process p({MUTEX_WATCH});
    // Without an argument the watcher uses instance 0, whose keys are the bare bases; if it did
    // not fail, such an instance exists here and the test cannot judge the output.
    if (p.wait() != 1) GTEST_SKIP() << "a runtime instance 0 is running on this machine";
    EXPECT_EQ(p.err(), "cannot attach global segment key=0x154711" + missing +
                           "cannot attach rtapi segment key=0x280a48" + missing);
}

TEST_F(mutex_watch_program, prints_lock_words_as_they_change_until_killed) {
    segment global(inst.number, global_base, 17600), rtapi(inst.number, rtapi_base, 26196),
        hal(inst.number, hal_base, 4096);
    // Word offsets as the watcher reads them: global magic at 0 and mutex at 8, RTAPI magic at 0,
    // mutex at 8 and ring_mutex at 12, HAL version at 0 and mutex at 4; 13 is a version the
    // watcher accepts, as the wrong-word test shows with 12.
    global.set(0, 0xeadbead);
    global.set(32, 4096);
    global.set(8, 0);
    rtapi.set(0, 0x12601409);
    rtapi.set(8, -1);
    rtapi.set(12, 5);
    hal.set(0, 13);
    hal.set(4, 3);
    process p({MUTEX_WATCH, arg()});
    // A word is printed only when it changes, and one that holds -1 at the start is never printed
    // then, so the RTAPI mutex at -1 is missing from the first lines.
    const std::string first = "global_data->mutex: 0\nrtapi_data->ring_mutex: 5\nhal_data->mutex: 3\n";
    ASSERT_TRUE(p.wait_for_output(first));
    rtapi.set(8, 7);
    ASSERT_TRUE(p.wait_for_output("rtapi_data->mutex: 7\n"));
    // Both changes come before the single wait, and the expected output has the global line first,
    // as the watcher checks global, RTAPI and HAL in that order.
    global.set(8, 1);
    // INT32_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    hal.set(4, -2147483647 - 1);
    ASSERT_TRUE(p.wait_for_output("hal_data->mutex: -2147483648\n"));
    p.signal(SIGTERM);
    // The watcher does not catch SIGTERM; it dies by it.
    EXPECT_EQ(p.end_signal(), SIGTERM);
    EXPECT_EQ(p.out(), first + "rtapi_data->mutex: 7\nglobal_data->mutex: 1\nhal_data->mutex: -2147483648\n");
    EXPECT_EQ(p.err(), "");
}

TEST_F(mutex_watch_program, wrong_identifying_words_are_reported_and_watched_all_the_same) {
    segment global(inst.number, global_base, 17600), rtapi(inst.number, rtapi_base, 26196),
        hal(inst.number, hal_base, 4096);
    global.set(0, 0x1234);
    global.set(32, 4096);
    global.set(8, 4);
    rtapi.set(0, 0x0abcdef0);
    hal.set(0, 12);
    hal.set(4, -1);
    process p({MUTEX_WATCH, arg()});
    // Each wrong identifying word is reported once, in hex, before the watching starts; the global
    // line gives the value found, then the value expected.
    const std::string expected = "global_data MAGIC wrong: 1234 eadbead\nrtapi_data MAGIC wrong: abcdef0\n"
                                 "hal_data HAL_VER wrong: c\nglobal_data->mutex: 4\nrtapi_data->ring_mutex: 0\n"
                                 "rtapi_data->mutex: 0\n";
    ASSERT_TRUE(p.wait_for_output(expected));
    p.signal(SIGKILL);
    EXPECT_EQ(p.end_signal(), SIGKILL);
    EXPECT_EQ(p.out(), expected);
}

TEST_F(mutex_watch_program, a_missing_segment_is_left_out) {
    {
        // Only the RTAPI segment: the HAL segment is not tried.
        segment rtapi(inst.number, rtapi_base, 26196);
        rtapi.set(0, 0x12601409);
        rtapi.set(12, 9);
        process p({MUTEX_WATCH, arg()});
        // The RTAPI mutex is 0, which differs from the starting -1, so it is printed.
        ASSERT_TRUE(p.wait_for_output("rtapi_data->ring_mutex: 9\nrtapi_data->mutex: 0\n"));
        p.signal(SIGTERM);
        p.wait();
        EXPECT_EQ(p.err(), "cannot attach global segment key=" + hex(key(global_base)) + missing);
    }
    // The global segment without its HAL segment.
    segment global(inst.number, global_base, 17600);
    global.set(0, 0xeadbead);
    global.set(32, 4096);
    global.set(8, 2);
    process p({MUTEX_WATCH, arg()});
    ASSERT_TRUE(p.wait_for_output("global_data->mutex: 2\n"));
    p.signal(SIGTERM);
    p.wait();
    EXPECT_EQ(p.out(), "global_data->mutex: 2\n");
    // Here the HAL segment is tried because the global one attached.
    EXPECT_EQ(p.err(), "cannot attach rtapi segment key=" + hex(key(rtapi_base)) + missing +
                           "cannot attach hal segment key=" + hex(key(hal_base)) + missing);
}

} // namespace
