// The shared-segment library with POSIX shared memory (no driver device).
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "process.hpp"
#include "shared_segment_access.h"

using testing_support::run_child;

namespace {

// The name test expects this 17 in its /dev/shm path, so changing it means changing that path too.
constexpr int instance = 17;

// Keys of this process: the instance in the top byte, the process id below,
// so that test programs running side by side never share a segment.
unsigned key(unsigned n) { return (unsigned(instance) << 24) | ((unsigned(getpid()) & 0xfffffu) << 4) | n; }

// Spells out the object name the library is expected to give a key, so the tests can open or
// unlink its objects directly. For example, with pid 0x12345, key(2) is 0x11123452 and the name is
// "/hal-17-11123452".
std::string object_name(unsigned k) {
    char buf[64];
    snprintf(buf, sizeof buf, "/hal-%d-%8.8x", instance, k);
    return buf;
}

// mincore fails when any page in the range is not mapped, so this turns false once a segment is
// detached. It writes one byte per page, so len must span at most four pages.
bool mapped(void *p, size_t len) {
    unsigned char v[4];
    return mincore(p, len, v) == 0;
}

class posix_segment : public ::testing::Test {
  protected:
    // Unlinks every key this process may have used, so a failed test leaves no object for the next
    // one; errors for names that do not exist are not checked.
    void TearDown() override {
        for (unsigned n = 0; n < 16; ++n) shm_unlink(object_name(key(n)).c_str());
    }
    // A POSIX object made by hand, with its mode and owner.
    void make_object(unsigned k, mode_t mode, uid_t owner, size_t size) {
        // O_EXCL makes a leftover object fail the assertion. The object is created 0600, and
        // fchmod then sets the asked mode exactly, because shm_open's mode is cut down by the
        // umask.
        int fd = shm_open(object_name(k).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << strerror(errno);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        ASSERT_EQ(fchmod(fd, mode), 0);
        ASSERT_EQ(fchown(fd, owner, static_cast<gid_t>(-1)), 0) << strerror(errno);
        close(fd);
    }
};

// Runs first, before any shm_common_init of this process: the page size is
// fetched when it is still unknown.
TEST_F(posix_segment, detach_before_init_rounds_to_a_page) {
    void *p = nullptr;
    int size = 100;
    ASSERT_EQ(shm_common_new(key(0), &size, instance, &p, 1), 1);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Only 100 bytes are given, yet the whole page must be gone: detach rounds the length up to
    // the page size it had to look up itself.
    EXPECT_EQ(shm_common_detach(100, p), 0);
    EXPECT_FALSE(mapped(p, page));
}

TEST_F(posix_segment, init_without_the_driver_selects_posix) {
    // Set first, so the test sees shm_common_init clear it when there is no driver.
    shmdrv_loaded = 1;
    EXPECT_EQ(shm_common_init(), 0);
    EXPECT_EQ(shmdrv_loaded, 0);
    EXPECT_EQ(shmdrv_available(), 0);
}

TEST_F(posix_segment, round_trip_with_a_second_process) {
    shm_common_init();
    const unsigned k = key(1);
    void *p = nullptr;
    int size = 8192;
    // Creating answers 1, while attaching an existing segment answers 0.
    ASSERT_EQ(shm_common_new(k, &size, instance, &p, 1), 1);
    EXPECT_EQ(size, 8192);
    EXPECT_EQ(shm_common_exists(k), 1);
    strcpy(static_cast<char *>(p), "from the creator");
    char key_text[16];
    // The peer reads the key with strtoul in base 0, so the "0x" text is taken as hex. Its size of
    // "0" asks for the object's own size, which it prints back.
    snprintf(key_text, sizeof key_text, "0x%x", k);
    auto r = run_child({PEER, key_text, "0", std::to_string(instance), "from the creator", "from the peer"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "posix 8192\n");
    // The peer copied its reply with the terminating NUL into the same memory.
    EXPECT_STREQ(static_cast<char *>(p), "from the peer");
    EXPECT_EQ(shm_common_detach(size, p), 0);
    EXPECT_EQ(shm_common_unlink(k), 0);
    EXPECT_EQ(shm_common_exists(k), 0);
}

TEST_F(posix_segment, the_object_name_carries_instance_and_key) {
    void *p = nullptr;
    int size = 64;
    ASSERT_EQ(shm_common_new(key(2), &size, instance, &p, 1), 1);
    char path[64];
    snprintf(path, sizeof path, "/dev/shm/hal-17-%8.8x", key(2));
    struct stat st;
    EXPECT_EQ(stat(path, &st), 0) << path;
    shm_common_detach(size, p);
}

TEST_F(posix_segment, attaching_a_missing_segment_fails_with_enoent) {
    void *p = nullptr;
    int size = 4096;
    EXPECT_EQ(shm_common_new(key(3), &size, instance, &p, 0), -ENOENT);
    EXPECT_EQ(p, nullptr);
}

TEST_F(posix_segment, creating_without_a_size_creates_nothing) {
    void *p = nullptr;
    int zero = 0;
    EXPECT_EQ(shm_common_new(key(3), &zero, instance, &p, 1), -EINVAL);
    EXPECT_EQ(shm_common_new(key(3), nullptr, instance, &p, 1), -EINVAL);
    int negative = -4096;
    EXPECT_EQ(shm_common_new(key(3), &negative, instance, &p, 1), -EINVAL);
    EXPECT_EQ(shm_common_exists(key(3)), 0);
    EXPECT_EQ(p, nullptr);
}

TEST_F(posix_segment, an_existing_segment_is_attached_with_its_size) {
    void *first = nullptr, *second = nullptr;
    int size = 5000;
    ASSERT_EQ(shm_common_new(key(4), &size, instance, &first, 1), 1);
    static_cast<char *>(first)[4999] = 'z';
    struct attach_case {
        int asked;
        int create;
        int result;
        int size_after;
    };
    // Each row is the size asked, the create flag, the expected answer and the size left
    // afterwards. A size of 0 is replaced by the object's 5000. A refused size stays as it was
    // asked.
    for (const auto &c : std::vector<attach_case>{{0, 1, 0, 5000},      // create flag on an existing one
                                                  {0, 0, 0, 5000},      // a size of 0 asks for the object's
                                                  {4096, 0, 0, 4096},   // smaller is fine
                                                  {5000, 1, 0, 5000},
                                                  {5001, 0, -EINVAL, 5001}, // larger than the object
                                                  {8192, 1, -EINVAL, 8192}}) {
        int s = c.asked;
        second = nullptr;
        EXPECT_EQ(shm_common_new(key(4), &s, instance, &second, c.create), c.result) << c.asked;
        EXPECT_EQ(s, c.size_after) << c.asked;
        if (c.result == 0) {
            ASSERT_NE(second, nullptr);
            // The 'z' written through the first mapping shows up only at byte 4999. The last byte
            // of a 4096-byte mapping is still 0 in the zero-filled object.
            EXPECT_EQ(static_cast<char *>(second)[c.size_after - 1], c.size_after == 5000 ? 'z' : 0);
            shm_common_detach(s, second);
        } else {
            EXPECT_EQ(second, nullptr);
        }
    }
    // A null size pointer together with attach maps the whole object.
    EXPECT_EQ(shm_common_new(key(4), nullptr, instance, &second, 0), 0);
    shm_common_detach(5000, second);
    shm_common_detach(size, first);
}

TEST_F(posix_segment, the_umask_stays_and_the_mode_is_exact) {
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
        const mode_t before = umask(mask);
        void *p = nullptr;
        int size = 64;
        ASSERT_EQ(shm_common_new(key(5), &size, instance, &p, 1), 1);
        // umask returns the mask in force, which equals mask only if shm_common_new put it back.
        EXPECT_EQ(umask(before), mask);
        struct stat st;
        int fd = shm_open(object_name(key(5)).c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fstat(fd, &st), 0);
        close(fd);
        // The mask 07777 drops the file-type bits. The mode must be 0660 under every umask, 0 and
        // 077 included.
        EXPECT_EQ(st.st_mode & 07777, 0660u) << std::oct << mask;
        EXPECT_EQ(st.st_uid, getuid());
        shm_common_detach(size, p);
        shm_common_unlink(key(5));
    }
}

TEST_F(posix_segment, a_segment_open_to_others_is_refused) {
    // Read and write for others make both attach and create answer -EPERM.
    make_object(key(6), 0666, getuid(), 4096);
    void *p = nullptr;
    int size = 0;
    EXPECT_EQ(shm_common_new(key(6), &size, instance, &p, 0), -EPERM);
    EXPECT_EQ(shm_common_new(key(6), &size, instance, &p, 1), -EPERM);
    EXPECT_EQ(p, nullptr);
}

TEST_F(posix_segment, a_segment_of_another_user_is_refused) {
    if (getuid() != 0) GTEST_SKIP() << "giving an object to another user needs root";
    make_object(key(7), 0600, 65534, 4096);
    void *p = nullptr;
    int size = 0;
    EXPECT_EQ(shm_common_new(key(7), &size, instance, &p, 0), -EPERM);
    EXPECT_EQ(p, nullptr);
}

TEST_F(posix_segment, a_failed_size_set_removes_the_new_segment) {
    // A file-size limit makes ftruncate fail with EFBIG (and no signal).
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, writing past RLIMIT_FSIZE makes ftruncate fail with EFBIG instead of
    // ending the process. The 4096-byte limit is below the 1 MiB asked for.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    void *p = nullptr;
    int size = 1 << 20;
    ::testing::internal::CaptureStderr();
    int r = shm_common_new(key(8), &size, instance, &p, 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The limit and the handler are put back before any expectation, so later tests run without
    // them.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(r, -EFBIG);
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(err.find("ftruncate"), std::string::npos) << err;
    EXPECT_EQ(shm_common_exists(key(8)), 0);
}

TEST_F(posix_segment, unlink_reports_a_missing_segment) {
    errno = 0;
    // Unlink answers -1 and sets errno, unlike shm_common_new's negative error codes. errno was
    // zeroed first so that a stale ENOENT cannot pass.
    EXPECT_EQ(shm_common_unlink(key(9)), -1);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
