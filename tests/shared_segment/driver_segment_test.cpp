// The shared-segment library's driver back end, through the stand-in for the
// driver's device. This program defines its own `shmdrv_loaded`, as the
// mutex watcher does (own_flag.c): the library must read and set this one.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "process.hpp"
#include "shared_segment_access.h"
#include "shmdrv_standin.h"

using testing_support::run_child;
namespace fs = std::filesystem;

namespace {

// The library's own variable, which the program's definition replaces.
int *library_flag() {
    // RTLD_NOLOAD only finds a library already loaded, and dlsym on its handle gives the library's
    // own shmdrv_loaded rather than the program's.
    void *lib = dlopen("libshared_segment_access.so.0", RTLD_NOW | RTLD_NOLOAD);
    return lib ? static_cast<int *>(dlsym(lib, "shmdrv_loaded")) : nullptr;
}

class driver_segment : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/shmdrv_standin_XXXXXX";
        // A fresh directory for each test holds the device's segments, so tests do not see one
        // another's keys.
        dir = mkdtemp(tmpl);
        setenv("SHMDRV_STANDIN_DIR", dir.c_str(), 1);
        unsetenv("SHMDRV_STANDIN_DENY");
        unsetenv("SHMDRV_STANDIN_ATTACH_RESULT");
        // Clears the pause count and state kept between tests.
        shmdrv_standin_reset();
        // Init sets shmdrv_loaded to 1 because the device directory is set.
        shm_common_init();
        ASSERT_EQ(shmdrv_loaded, 1);
    }
    void TearDown() override {
        unsetenv("SHMDRV_STANDIN_DIR");
        unsetenv("SHMDRV_STANDIN_DENY");
        unsetenv("SHMDRV_STANDIN_ATTACH_RESULT");
        fs::remove_all(dir);
    }
    // Each driver segment shows as a file "seg-<key as 8 hex digits>" in the directory: key
    // 0x2a0001 gives "seg-002a0001".
    bool held(unsigned key) {
        char name[32];
        snprintf(name, sizeof name, "/seg-%08x", key);
        return fs::exists(dir + name);
    }
    // The caller owns the returned descriptor and must close it.
    static int open_request(shmdrv_request &sm, unsigned key, unsigned size) {
        memset(&sm, 0, sizeof sm);
        sm.fd = shmdrv_driver_fd();
        sm.key = static_cast<int32_t>(key);
        sm.size = size;
        return sm.fd;
    }
};

TEST_F(driver_segment, init_follows_the_device) {
    EXPECT_EQ(shmdrv_available(), 1);
    unsetenv("SHMDRV_STANDIN_DIR");
    // Availability follows SHMDRV_STANDIN_DIR, and init with it unset clears the program's flag.
    EXPECT_EQ(shmdrv_available(), 0);
    EXPECT_EQ(shm_common_init(), 0);
    EXPECT_EQ(shmdrv_loaded, 0);
}

TEST_F(driver_segment, the_programs_own_flag_chooses_the_back_end) {
    int *own = library_flag();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, &shmdrv_loaded);
    void *p = nullptr;
    int size = 4096;
    *own = 0;
    shmdrv_loaded = 1;
    ASSERT_EQ(shm_common_new(0x2a0001, &size, 0, &p, 1), 1);
    EXPECT_TRUE(held(0x2a0001));
    shm_common_detach(size, p);
    // The other way round: the program says POSIX, whatever the library's copy holds.
    *own = 1;
    shmdrv_loaded = 0;
    // The process id's low 24 bits under top byte 0x2b keep the POSIX key apart from other runs;
    // POSIX segments are removed by unlink.
    const unsigned posix_key = 0x2b000000u | (unsigned(getpid()) & 0xffffffu);
    ASSERT_EQ(shm_common_new(posix_key, &size, 0x2b, &p, 1), 1);
    EXPECT_EQ(shm_common_exists(posix_key), 1);
    shm_common_detach(size, p);
    EXPECT_EQ(shm_common_unlink(posix_key), 0);
    *own = 0;
}

TEST_F(driver_segment, round_trip_with_a_second_process) {
    const unsigned key = 0x01000042;
    void *p = nullptr;
    int size = 8192;
    ASSERT_EQ(shm_common_new(key, &size, 1, &p, 1), 1);
    EXPECT_EQ(size, 8192);
    EXPECT_EQ(shm_common_exists(key), 1);
    // The mapping must be both shared and locked.
    EXPECT_EQ(shmdrv_standin_map_flags() & (MAP_SHARED | MAP_LOCKED), MAP_SHARED | MAP_LOCKED);
    strcpy(static_cast<char *>(p), "from the creator");
    // The peer finds the creator's text and writes its own; its output names the back end and the
    // size it found.
    auto r = run_child({PEER, "0x01000042", "0", "1", "from the creator", "from the peer"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "driver 8192\n");
    // The peer's write shows through the creator's own mapping.
    EXPECT_STREQ(static_cast<char *>(p), "from the peer");
    EXPECT_EQ(shm_common_detach(size, p), 0);
    // Unlinking leaves driver segments to the driver's garbage collection.
    EXPECT_EQ(shm_common_unlink(key), 0);
    EXPECT_EQ(shm_common_exists(key), 1);
    // Garbage collection returns 0 and removes the unlinked segment.
    EXPECT_EQ(shmdrv_gc(), 0);
    EXPECT_EQ(shm_common_exists(key), 0);
}

TEST_F(driver_segment, attaching_a_missing_segment_gives_minus_two) {
    void *p = nullptr;
    int size = 4096;
    // Attaching with create 0 to a missing key gives -2 and leaves p unset.
    EXPECT_EQ(shm_common_new(7, &size, 0, &p, 0), -2);
    EXPECT_EQ(shm_common_exists(7), 0);
    EXPECT_EQ(p, nullptr);
}

TEST_F(driver_segment, sizes_given_and_asked_for) {
    void *first = nullptr;
    int size = 8192;
    ASSERT_EQ(shm_common_new(9, &size, 0, &first, 1), 1);
    struct size_case {
        int asked;
        int result;
        int size_after;
    };
    for (const auto &c : std::vector<size_case>{{0, 0, 8192},        // the driver's size
                                                {4096, 0, 4096},     // the caller's size is kept
                                                {8192, 0, 8192},
                                                {8193, -EINVAL, 8193}}) { // more than the segment holds
        void *p = nullptr;
        int s = c.asked;
        EXPECT_EQ(shm_common_new(9, &s, 0, &p, 0), c.result) << c.asked;
        EXPECT_EQ(s, c.size_after) << c.asked;
        if (c.result == 0) {
            ASSERT_NE(p, nullptr);
            // Each attach maps the whole 8192-byte segment, so that is what is detached.
            shm_common_detach(8192, p);
        }
    }
    void *p = nullptr;
    // An attach with no size pointer takes the segment's own size.
    EXPECT_EQ(shm_common_new(9, nullptr, 0, &p, 0), 0);
    shm_common_detach(8192, p);
    shm_common_detach(size, first);
}

TEST_F(driver_segment, creating_without_a_size_creates_nothing) {
    void *p = nullptr;
    int zero = 0;
    // Creating needs a non-zero size, whether the pointer holds 0 or is null.
    EXPECT_EQ(shm_common_new(11, &zero, 0, &p, 1), -EINVAL);
    EXPECT_EQ(shm_common_new(11, nullptr, 0, &p, 1), -EINVAL);
    EXPECT_FALSE(held(11));
    EXPECT_EQ(p, nullptr);
}

TEST_F(driver_segment, any_non_zero_attach_answer_is_a_failure) {
    void *p = nullptr;
    int size = 4096;
    ASSERT_EQ(shm_common_new(12, &size, 0, &p, 1), 1);
    shm_common_detach(size, p);
    // Attaching now answers 5, which shm_common_new must treat as failure with p left null.
    setenv("SHMDRV_STANDIN_ATTACH_RESULT", "5", 1);
    p = nullptr;
    EXPECT_LT(shm_common_new(12, &size, 0, &p, 0), 0);
    EXPECT_EQ(p, nullptr);
    shmdrv_request sm;
    ASSERT_GE(open_request(sm, 12, 4096), 0);
    EXPECT_EQ(shmdrv_attach(&sm, &p), 5); // the wrapper passes the answer on unchanged
    close(sm.fd);
}

TEST_F(driver_segment, the_wrappers_want_a_character_device) {
    char tmpl[] = "/tmp/not_a_device_XXXXXX";
    int file = mkstemp(tmpl);
    unlink(tmpl);
    void *p = nullptr;
    // A regular file, -1 and 999 are all refused with -2 before any request is made.
    for (int fd : {file, -1, 999}) {
        shmdrv_request sm{};
        sm.fd = fd;
        sm.key = 1;
        sm.size = 4096;
        EXPECT_EQ(shmdrv_status(&sm), -2) << fd;
        EXPECT_EQ(shmdrv_create(&sm), -2) << fd;
        EXPECT_EQ(shmdrv_attach(&sm, &p), -2) << fd;
    }
    close(file);
    EXPECT_FALSE(held(1));
}

TEST_F(driver_segment, a_device_not_yet_accessible_is_waited_for) {
    // The first three opens are denied, and each is followed by a pause before the next try.
    setenv("SHMDRV_STANDIN_DENY", "3", 1);
    int fd = shmdrv_driver_fd();
    EXPECT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(shmdrv_standin_pauses(), 3);
}

TEST_F(driver_segment, a_device_that_stays_closed_is_given_up_after_eleven_waits) {
    // Denied more often than it tries, the open gives up after 11 pauses and returns -1 with the
    // message.
    setenv("SHMDRV_STANDIN_DENY", "1000", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(shmdrv_driver_fd(), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "shmdrv_driver_fd: cant access /dev/shmdrv - permission denied; shmdrv.rules not installed?\n");
    EXPECT_EQ(shmdrv_standin_pauses(), 11);
}

TEST_F(driver_segment, a_missing_device_gives_its_own_error) {
    unsetenv("SHMDRV_STANDIN_DIR"); // shmdrv_loaded stays 1
    ::testing::internal::CaptureStderr();
    // A missing device returns -ENOENT at once, without pauses, and every call that needs it
    // passes that on.
    EXPECT_EQ(shmdrv_driver_fd(), -ENOENT);
    void *p = nullptr;
    int size = 4096;
    EXPECT_EQ(shm_common_new(13, &size, 0, &p, 1), -ENOENT);
    EXPECT_EQ(shm_common_exists(13), 0);
    EXPECT_EQ(shmdrv_gc(), -ENOENT);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Only the first line of standard error is compared, since each failing call may print it
    // again.
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), "shmdrv_driver_fd: error opening /dev/shmdrv : No such file or directory\n");
    EXPECT_EQ(shmdrv_standin_pauses(), 0);
}

TEST_F(driver_segment, status_is_printed_field_by_field) {
    shmdrv_request sm{};
    sm.key = 0x1234;
    sm.id = 7;
    sm.size = 8192;
    sm.act_size = 12288;
    sm.n_uattach = 2;
    sm.n_kattach = 1;
    sm.creator = 3;
    sm.flags = 16;
    ::testing::internal::CaptureStdout();
    // The key prints in decimal and hex (0x1234 is 4660) and flags as decimal/hex; the prefix
    // comes only before the first field.
    shmdrv_print_status(&sm, "seg: ");
    // Flushes stdout so the captured text holds everything printed.
    fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "seg: key = 4660 (0x1234)\nid = 7\nsize = 8192\nact_size = 12288\nn_uattach = 2\n"
              "n_kattach = 1\ncreator = 3 \nflags = 16/0x10\n");
}

} // namespace
