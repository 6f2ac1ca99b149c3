// Stand-in RTAPI client library for user-space programs (rtapi_program_client).
//
// Keyed RTAPI segments are POSIX shared-memory objects named by the rule of
// segment_name.hpp, so any other process (a test, someone else's sampler)
// plays the other side by opening the same name. Messages go to standard
// error when their level is enabled (errors only, until a program asks for
// more). No real-time task runs in a program.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "frame/platform_api.h"
#include "segment_name.hpp"
#include "standin/program_client.h"

namespace {

struct attachment {
    int id = 0;          // 0: free entry
    uint32_t key = 0;
    size_t size = 0;     // mapped length
    void *mem = nullptr;
    int users = 0;       // rtapi_shmem_new calls not yet matched by a delete
    bool created = false;
    std::string name;
};

constexpr int max_attachments = 32;
attachment table[max_attachments];
int next_id = 1;
int message_level = RTAPI_MSG_ERR;

attachment *by_id(int id) {
    for (auto &a : table)
        if (a.id != 0 && a.id == id) return &a;
    return nullptr;
}

attachment *by_key(uint32_t key) {
    for (auto &a : table)
        if (a.id != 0 && a.key == key) return &a;
    return nullptr;
}

// Opens the object of `name`, creating it with `size` bytes when it does not
// exist; the mapped length is `size`, or the object's own size for 0.
int attach(const std::string &name, unsigned long size, attachment &a) {
    bool created = false;
    int fd = shm_open(name.c_str(), O_RDWR, 0660);
    if (fd < 0 && errno == ENOENT && size > 0) {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0660);
        if (fd >= 0) {
            created = true;
            // 0660 whatever the process umask, so the group's other processes
            // can play the other side.
            if (fchmod(fd, 0660) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
                int err = errno;
                close(fd);
                shm_unlink(name.c_str());
                return -err;
            }
        } else if (errno == EEXIST) {
            fd = shm_open(name.c_str(), O_RDWR, 0660); // made meanwhile by another process
        }
    }
    if (fd < 0) return -errno;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return -err;
    }
    // Mapping more than the object holds would fault on access: refused.
    if (size == 0) size = static_cast<unsigned long>(st.st_size);
    if (size == 0 || static_cast<unsigned long long>(st.st_size) < size) {
        close(fd);
        if (created) shm_unlink(name.c_str());
        return -EINVAL;
    }
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    int err = errno;
    close(fd);
    if (p == MAP_FAILED) {
        if (created) shm_unlink(name.c_str());
        return -err;
    }
    a.size = size;
    a.mem = p;
    a.created = created;
    a.name = name;
    return 0;
}

} // namespace

extern "C" {

void *global_data = nullptr;
void *rtapi_data = nullptr;

void rtapi_print_msg(int level, const char *fmt, ...) {
    if (level > message_level) return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
}

int rtapi_get_msg_level(void) { return message_level; }

int rtapi_set_msg_level(int level) {
    if (level < RTAPI_MSG_NONE || level > RTAPI_MSG_ALL) return -EINVAL;
    message_level = level;
    return 0;
}

int rtapi_snprintf(char *buf, unsigned long size, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

int64_t rtapi_get_time(void) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int rtapi_task_self(void) { return -EINVAL; }
int rtapi_task_update_stats(void) { return 0; }

int rtapi_shmem_new(int key, int module_id, unsigned long size) {
    (void)module_id;
    const uint32_t k = static_cast<uint32_t>(key);
    if (attachment *a = by_key(k)) {
        if (size > a->size) return -EINVAL;
        a->users++;
        return a->id;
    }
    attachment *slot = nullptr;
    for (auto &a : table)
        if (a.id == 0) {
            slot = &a;
            break;
        }
    if (!slot) return -ENOMEM;
    attachment a;
    int r = attach(standin::client::segment_name(standin::client::rtapi_instance(), k), size, a);
    if (r < 0) return r;
    a.id = next_id++;
    a.key = k;
    a.users = 1;
    *slot = a;
    return a.id;
}

int rtapi_shmem_getptr(int shmem_id, void **ptr) {
    attachment *a = by_id(shmem_id);
    if (!a) return -EINVAL;
    *ptr = a->mem;
    return 0;
}

int rtapi_shmem_delete(int shmem_id, int module_id) {
    (void)module_id;
    attachment *a = by_id(shmem_id);
    if (!a) return -EINVAL;
    if (--a->users > 0) return 0;
    munmap(a->mem, a->size);
    if (a->created) shm_unlink(a->name.c_str());
    *a = attachment{};
    return 0;
}

} // extern "C"
