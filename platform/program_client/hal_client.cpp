// Stand-in HAL client library for user-space programs (hal_program_client):
// registration, the error number, messages and blocks of HAL shared memory,
// all kept in the instance's HAL segment (standin/hal_segment.hpp) so that
// other processes see them. The segment is removed again when its last
// component unregisters.
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "failure_injection.hpp"
#include "frame/platform_api.h"
#include "segment_name.hpp"
#include "standin/hal_segment.hpp"

namespace standin::client {

namespace {

// The last negative error number of this process, reached through _halerrno_location.
int hal_errno;
// Mapped at most once per process by hal_segment; back to null once halg_exit removes the segment.
hal_segment_header *segment;
std::string segment_object;

// Lays a fresh segment out; `ready` is written last.
void lay_out(hal_segment_header *h) {
    h->version = hal_segment_version;
    h->size = hal_segment_size;
    // The heap starts after the header and the two tables: 32 + 64*64 + 80*256 = 24608 bytes,
    // already a multiple of 8.
    h->heap_top = (sizeof(hal_segment_header) + 7) & ~7u;
    h->next_id = 1;
    // The release store pairs with the attacher's acquire load, so an attacher that sees ready
    // also sees the fields above.
    __atomic_store_n(&h->ready, 1, __ATOMIC_RELEASE);
}

hal_segment_header *map_segment() {
    const std::string name = segment_name(rtapi_instance(), hal_key(rtapi_instance()));
    bool created = false;
    // O_EXCL picks exactly one creator, which sizes and lays out the segment; every other process
    // takes the EEXIST branch.
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0660);
    if (fd >= 0) {
        created = true;
        // 0660 whatever the process umask, as the RTAPI segments.
        if (fchmod(fd, 0660) != 0 || ftruncate(fd, hal_segment_size) != 0) {
            int err = errno;
            close(fd);
            shm_unlink(name.c_str());
            hal_set_errno(-err);
            return nullptr;
        }
    } else if (errno == EEXIST) {
        fd = shm_open(name.c_str(), O_RDWR, 0660);
        // Another process may still be sizing it.
        struct stat st{};
        // Waits up to 1000 times 1 ms for the creator's ftruncate; a failed open or fstat also
        // ends the loop.
        for (int waits = 0; fd >= 0 && fstat(fd, &st) == 0 && st.st_size < hal_segment_size && waits < 1000; ++waits) {
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        // If fstat failed, st stays zeroed and falls into this case as well.
        if (fd >= 0 && st.st_size < hal_segment_size) {
            close(fd);
            hal_set_errno(-EINVAL);
            return nullptr;
        }
    }
    // Covers a failed shm_open on either branch, with errno still from that call.
    if (fd < 0) {
        hal_set_errno(-errno);
        return nullptr;
    }
    void *p = mmap(nullptr, hal_segment_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // Saved before close can overwrite errno.
    int err = errno;
    close(fd);
    if (p == MAP_FAILED) {
        // Only the creator unlinks, so a failed mapping never removes a segment that others use.
        if (created) shm_unlink(name.c_str());
        hal_set_errno(-err);
        return nullptr;
    }
    auto *h = static_cast<hal_segment_header *>(p);
    if (created) {
        lay_out(h);
    } else {
        // While ready is still 0, a version other than hal_segment_version or the 1000th wait ends
        // with -EINVAL and the mapping undone.
        for (int waits = 0; !__atomic_load_n(&h->ready, __ATOMIC_ACQUIRE); ++waits) {
            if (waits == 1000 || h->version != hal_segment_version) {
                munmap(p, hal_segment_size);
                hal_set_errno(-EINVAL);
                return nullptr;
            }
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    // Kept so that halg_exit can unlink the object by name.
    segment_object = name;
    return h;
}

// With the lock held: removes the segment when no component is left in it.
bool empty_locked(hal_segment_header *h) {
    for (auto &c : h->components)
        if (c.id != 0) return false;
    return true;
}

} // namespace

void hal_set_errno(int negative_errno) { hal_errno = negative_errno; }

hal_segment_header *hal_segment() {
    if (!segment) {
        segment = map_segment();
        if (segment) {
            // hal_offset and every stored offset count from this base.
            hal_shmem_base = reinterpret_cast<char *>(segment);
            global_heap = hal_shmem_base;
        }
    }
    return segment;
}

void hal_lock(hal_segment_header *h) {
    for (;;) {
        int expected = 0;
        // Acquire on taking the word pairs with the release in hal_unlock; between tries the
        // process yields and spins without limit.
        if (__atomic_compare_exchange_n(&h->mutex, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) return;
        sched_yield();
    }
}

void hal_unlock(hal_segment_header *h) { __atomic_store_n(&h->mutex, 0, __ATOMIC_RELEASE); }

void *hal_alloc_locked(hal_segment_header *h, size_t size) {
    // A bump allocator that never frees. With heap_top 24610, the block starts at 24616. Testing
    // off > size first keeps h->size - off from wrapping, and comparing size with the rest avoids
    // overflowing off + size.
    uint32_t off = (h->heap_top + 7) & ~7u;
    if (off > h->size || size > h->size - off) return nullptr;
    h->heap_top = off + static_cast<uint32_t>(size);
    char *p = reinterpret_cast<char *>(h) + off;
    memset(p, 0, size);
    return p;
}

hal_object_entry *hal_add_object_locked(hal_segment_header *h, const char *name) {
    // strnlen stops at 48, so a name without a terminator in its first 48 bytes gives 48 and is
    // refused: names hold at most 47 characters.
    size_t len = name ? strnlen(name, hal_name_size) : 0;
    if (len == 0 || len >= static_cast<size_t>(hal_name_size)) {
        hal_set_errno(-EINVAL);
        return nullptr;
    }
    hal_object_entry *free_entry = nullptr;
    // The whole table is scanned, so a duplicate name is found even after a free entry, and the
    // first free entry is the one reused.
    for (auto &o : h->objects) {
        if (o.kind == hal_object_free) {
            if (!free_entry) free_entry = &o;
        } else if (strcmp(o.name, name) == 0) {
            hal_set_errno(-EEXIST);
            return nullptr;
        }
    }
    if (!free_entry) {
        hal_set_errno(-ENOMEM);
        return nullptr;
    }
    // Zeroing leaves kind free, so the entry counts as taken only once the caller sets kind last.
    memset(free_entry, 0, sizeof *free_entry);
    memcpy(free_entry->name, name, len + 1);
    return free_entry;
}

hal_component_entry *hal_find_component_locked(hal_segment_header *h, int id) {
    // Ids start at 1 and 0 marks free entries, so an id of 0 or below never matches.
    if (id <= 0) return nullptr;
    for (auto &c : h->components)
        if (c.id == id) return &c;
    return nullptr;
}

uint32_t hal_offset(const void *p) { return static_cast<uint32_t>(static_cast<const char *>(p) - hal_shmem_base); }

} // namespace standin::client

using namespace standin::client;

extern "C" {

char *hal_shmem_base;
char *global_heap;

int *_halerrno_location(void) { return &hal_errno; }

int hal_xinit(int type, int userarg1, int userarg2, hal_constructor_t ctor, hal_destructor_t dtor,
              const char *name) {
    (void)userarg1;
    (void)userarg2;
    (void)ctor;
    (void)dtor;
    // The injected failure comes before any check, and the code is both set and returned.
    if (int code = 0; injected_failure("hal_xinit", code)) {
        hal_set_errno(code);
        return code;
    }
    size_t len = name ? strnlen(name, hal_name_size) : 0;
    if (len == 0 || len >= static_cast<size_t>(hal_name_size) || type < TYPE_RT || type > TYPE_REMOTE) {
        hal_set_errno(-EINVAL);
        return -EINVAL;
    }
    hal_segment_header *h = hal_segment();
    if (!h) return hal_errno;
    hal_lock(h);
    hal_component_entry *free_entry = nullptr;
    int result = 0;
    // The full scan means a name in use gives -EEXIST even when a free entry exists; a full table
    // gives -ENOMEM.
    for (auto &c : h->components) {
        if (c.id == 0) {
            if (!free_entry) free_entry = &c;
        } else if (strcmp(c.name, name) == 0) {
            result = -EEXIST;
        }
    }
    if (result == 0 && !free_entry) result = -ENOMEM;
    if (result == 0) {
        // next_id only grows, so ids are not reused while the segment lives.
        free_entry->id = h->next_id++;
        free_entry->kind = type;
        free_entry->pid = static_cast<int32_t>(getpid());
        free_entry->ready = 0;
        memcpy(free_entry->name, name, len + 1);
        result = free_entry->id;
    }
    hal_unlock(h);
    if (result < 0) hal_set_errno(result);
    return result;
}

int halg_ready(int use_mutex, int comp_id) {
    (void)use_mutex;
    hal_segment_header *h = hal_segment();
    if (!h) return hal_errno;
    hal_lock(h);
    hal_component_entry *c = hal_find_component_locked(h, comp_id);
    if (c) c->ready = 1;
    hal_unlock(h);
    return c ? 0 : -EINVAL;
}

// Unregisters the component with every object it owns; the last component
// to go takes the segment with it.
int halg_exit(int use_mutex, int comp_id) {
    (void)use_mutex;
    // Never maps the segment: a process that has not attached gets -EINVAL.
    if (!segment) return -EINVAL;
    hal_segment_header *h = segment;
    hal_lock(h);
    hal_component_entry *c = hal_find_component_locked(h, comp_id);
    if (c) {
        memset(c, 0, sizeof *c);
        for (auto &o : h->objects)
            if (o.kind != hal_object_free && o.owner == comp_id) memset(&o, 0, sizeof o);
    }
    bool last = c && empty_locked(h);
    // Unlinking under the lock means any process that opens the name afterwards creates and lays
    // out a new segment; mappings already made stay valid until unmapped.
    if (last) shm_unlink(segment_object.c_str());
    hal_unlock(h);
    if (!c) return -EINVAL;
    // The pointers are cleared so that the next hal_segment call maps afresh.
    if (last) {
        munmap(h, hal_segment_size);
        segment = nullptr;
        hal_shmem_base = nullptr;
        global_heap = nullptr;
    }
    return 0;
}

void *halg_malloc(int use_mutex, size_t size) {
    (void)use_mutex;
    if (int code = 0; injected_failure("halg_malloc", code)) {
        hal_set_errno(code);
        return nullptr;
    }
    hal_segment_header *h = hal_segment();
    if (!h) return nullptr;
    hal_lock(h);
    void *p = hal_alloc_locked(h, size);
    hal_unlock(h);
    // Only heap exhaustion sets -ENOMEM here; a failed mapping keeps the error number hal_segment
    // set.
    if (!p) hal_set_errno(-ENOMEM);
    return p;
}

void hal_print_msg(int level, const char *fmt, ...) {
    // Lower levels are more severe, so only messages at or below the current level print.
    if (level > rtapi_get_msg_level()) return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
}

void hal_print_loc(int level, const char *func, int line, const char *topic, const char *fmt, ...) {
    if (level > rtapi_get_msg_level()) return;
    fprintf(stderr, "%s %s:%d ", topic ? topic : "", func ? func : "", line);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
}

} // extern "C"
