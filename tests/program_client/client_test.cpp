// The client libraries as a program uses them, checked from the other side:
// every segment is opened again by its documented POSIX name, as another
// process would open it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frame/platform_api.h"
#include "standin/hal_segment.hpp"
#include "standin/program_client.h"

namespace {

using namespace standin::client;

// An instance number of this process alone (above the runtime's 0 to 255).
int instance() { return 256 + static_cast<int>(getpid()); }

std::string name_of(uint32_t key) {
    char buf[64];
    snprintf(buf, sizeof buf, "/hal-%d-%8.8x", instance(), key);
    return buf;
}

std::string hal_name() { return name_of((static_cast<uint32_t>(instance()) << 24) | 0x414c32u); }

bool exists(const std::string &name) {
    struct stat st;
    return stat(("/dev/shm" + name).c_str(), &st) == 0;
}

// Maps an object by name as another process would; null when absent.
void *open_other_side(const std::string &name, size_t size) {
    int fd = shm_open(name.c_str(), O_RDWR, 0);
    if (fd < 0) return nullptr;
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return p == MAP_FAILED ? nullptr : p;
}

class client : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("RTAPI_INSTANCE", std::to_string(instance()).c_str(), 1); }
    void TearDown() override {
        for (uint32_t k : {0x534130u, 0x534131u, 0x534132u}) shm_unlink(name_of(k).c_str());
        shm_unlink(hal_name().c_str());
    }
};

TEST_F(client, rtapi_segment_is_the_named_posix_object) {
    int id = rtapi_shmem_new(0x534130, 5, 104);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(exists(name_of(0x534130)));
    void *p = nullptr;
    ASSERT_EQ(rtapi_shmem_getptr(id, &p), 0);
    auto *other = static_cast<uint32_t *>(open_other_side(name_of(0x534130), 104));
    ASSERT_NE(other, nullptr);
    other[1] = 0x12345678u;
    EXPECT_EQ(static_cast<uint32_t *>(p)[1], 0x12345678u);
    static_cast<uint32_t *>(p)[25] = 7;
    EXPECT_EQ(other[25], 7u);
    munmap(other, 104);

    // A second attachment of the key shares the segment; the creator's last
    // delete removes the object.
    EXPECT_EQ(rtapi_shmem_new(0x534130, 6, 64), id);
    EXPECT_EQ(rtapi_shmem_delete(id, 6), 0);
    EXPECT_TRUE(exists(name_of(0x534130)));
    EXPECT_EQ(rtapi_shmem_delete(id, 5), 0);
    EXPECT_FALSE(exists(name_of(0x534130)));
    EXPECT_LT(rtapi_shmem_getptr(id, &p), 0);
}

// Segments the libraries make are readable and writable by the group
// whatever the umask of the process that makes them.
TEST_F(client, segments_made_here_are_group_writable_under_any_umask) {
    const mode_t old_mask = umask(027);
    const int id = rtapi_shmem_new(0x534132, 1, 64);
    const int comp = hal_xinit(TYPE_USER, 0, 0, nullptr, nullptr, "modes");
    umask(old_mask);
    ASSERT_GT(id, 0);
    ASSERT_GT(comp, 0);
    for (const std::string &name : {name_of(0x534132), hal_name()}) {
        struct stat st;
        ASSERT_EQ(stat(("/dev/shm" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0660u) << name;
    }
    EXPECT_EQ(rtapi_shmem_delete(id, 1), 0);
    EXPECT_EQ(halg_exit(1, comp), 0);
}

TEST_F(client, segment_made_elsewhere_is_attached_and_left_in_place) {
    int fd = shm_open(name_of(0x534131).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    close(fd);
    auto *other = static_cast<uint32_t *>(open_other_side(name_of(0x534131), 4096));
    other[1000] = 42;

    int id = rtapi_shmem_new(0x534131, 1, 4096);
    ASSERT_GT(id, 0);
    void *p = nullptr;
    ASSERT_EQ(rtapi_shmem_getptr(id, &p), 0);
    EXPECT_EQ(static_cast<uint32_t *>(p)[1000], 42u);
    // More than the object holds is refused rather than mapped past its end.
    EXPECT_EQ(rtapi_shmem_new(0x534131, 1, 8192), -EINVAL);
    EXPECT_EQ(rtapi_shmem_delete(id, 1), 0);
    EXPECT_TRUE(exists(name_of(0x534131)));
    EXPECT_EQ(rtapi_shmem_new(0x534131, 1, 8192), -EINVAL);
    munmap(other, 4096);
}

TEST_F(client, unknown_segment_ids_are_refused) {
    void *p = nullptr;
    EXPECT_LT(rtapi_shmem_getptr(999, &p), 0);
    EXPECT_LT(rtapi_shmem_delete(999, 1), 0);
    // Nothing to attach and nothing to make: size 0 of a missing key.
    EXPECT_LT(rtapi_shmem_new(0x534132, 1, 0), 0);
    EXPECT_FALSE(exists(name_of(0x534132)));
}

TEST_F(client, runtime_data_pointers_start_null) {
    EXPECT_EQ(global_data, nullptr);
    EXPECT_EQ(rtapi_data, nullptr);
}

TEST_F(client, registration_lives_in_the_shared_hal_segment) {
    int id = hal_xinit(TYPE_USER, 0, 0, nullptr, nullptr, "probe");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(exists(hal_name()));
    auto *other = static_cast<hal_segment_header *>(open_other_side(hal_name(), hal_segment_size));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->version, 13);
    EXPECT_EQ(other->mutex, 0);
    const hal_component_entry *seen = nullptr;
    for (auto &c : other->components)
        if (c.id == id) seen = &c;
    ASSERT_NE(seen, nullptr);
    EXPECT_STREQ(seen->name, "probe");
    EXPECT_EQ(seen->kind, TYPE_USER);
    EXPECT_EQ(seen->pid, getpid());
    EXPECT_EQ(seen->ready, 0);
    EXPECT_EQ(halg_ready(1, id), 0);
    EXPECT_EQ(seen->ready, 1);

    // HAL shared memory: zero-filled, 8-byte aligned blocks of this segment.
    auto *a = static_cast<char *>(halg_malloc(1, 13));
    auto *b = static_cast<char *>(halg_malloc(1, 8));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(hal_shmem_base, reinterpret_cast<char *>(hal_segment()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
    EXPECT_GE(b, a + 13);
    EXPECT_LE(b + 8, hal_shmem_base + hal_segment_size);
    EXPECT_EQ(memcmp(a, "\0\0\0\0\0\0\0\0\0\0\0\0", 13), 0);
    a[0] = 'x';
    EXPECT_EQ(reinterpret_cast<char *>(other)[a - hal_shmem_base], 'x');
    EXPECT_EQ(halg_malloc(1, hal_segment_size), nullptr);
    EXPECT_EQ(*_halerrno_location(), -ENOMEM);

    // The last component to go takes the segment with it.
    EXPECT_EQ(halg_exit(1, id), 0);
    EXPECT_FALSE(exists(hal_name()));
    munmap(other, hal_segment_size);
}

TEST_F(client, bad_registrations_are_refused_with_the_error_number) {
    int id = hal_xinit(TYPE_USER, 0, 0, nullptr, nullptr, "first");
    ASSERT_GT(id, 0);
    struct refusal {
        const char *name;
        int kind;
        int code;
    };
    const std::string long_name(48, 'n');
    for (const refusal &r : {refusal{"first", TYPE_USER, -EEXIST}, refusal{long_name.c_str(), TYPE_USER, -EINVAL},
                             refusal{"", TYPE_USER, -EINVAL}, refusal{"other", 4, -EINVAL}}) {
        *_halerrno_location() = 0;
        EXPECT_EQ(hal_xinit(r.kind, 0, 0, nullptr, nullptr, r.name), r.code) << r.name;
        EXPECT_EQ(*_halerrno_location(), r.code) << r.name;
    }
    int second = hal_xinit(TYPE_USER, 0, 0, nullptr, nullptr, std::string(47, 'n').c_str());
    EXPECT_GT(second, id);
    EXPECT_EQ(halg_exit(1, id), 0);
    EXPECT_TRUE(exists(hal_name()));
    EXPECT_LT(halg_exit(1, id), 0);
    EXPECT_LT(halg_ready(1, id), 0);
    EXPECT_EQ(halg_exit(1, second), 0);
    EXPECT_FALSE(exists(hal_name()));
}

} // namespace
