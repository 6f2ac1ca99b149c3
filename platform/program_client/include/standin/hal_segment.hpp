// Layout of the stand-in HAL segment that hal_program_client keeps in POSIX
// shared memory, and the library-internal calls that build on it.
//
// The segment is named like every keyed segment (platform/README.md) with the
// key (instance << 24) | 0x414c32. All fields are 32-bit little-endian words
// or fixed character arrays, and every reference is an offset from the
// segment's start (hal_shmem_base in each process), so a test process can
// map the same object and find a program's components and objects by name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin::client {

constexpr int32_t hal_segment_version = 13;
constexpr uint32_t hal_segment_size = 1u << 20;
constexpr int hal_name_size = 48;        // names of at most 47 characters
constexpr int hal_max_components = 64;
constexpr int hal_max_objects = 256;

struct hal_component_entry {
    int32_t id;        // 0: free entry
    int32_t kind;      // component kind given to hal_xinit
    int32_t pid;       // the registering process
    int32_t ready;     // 1 after halg_ready
    char name[hal_name_size];
};

// Named objects other than components (user-space pins and the like): what
// they are, their type and direction, their owner and the offset of their
// record or value cell.
enum hal_object_kind : int32_t { hal_object_free = 0, hal_object_pin = 1 };

struct hal_object_entry {
    int32_t kind;      // hal_object_kind
    int32_t type;      // hal_type code, for pins
    int32_t dir;       // direction, for pins
    int32_t owner;     // component id
    uint32_t offset;   // offset of the object's record (a pin's descriptor)
    uint32_t reserved[3];
    char name[hal_name_size];
};

struct hal_segment_header {
    int32_t version;   // byte 0: hal_segment_version
    int32_t mutex;     // byte 4: 0 free, 1 held; guards everything below
    uint32_t size;     // byte 8: bytes in the segment
    uint32_t heap_top; // byte 12: offset of the first free heap byte
    int32_t next_id;   // byte 16: next component id
    int32_t ready;     // byte 20: 1 once the creator has laid the segment out
    uint32_t reserved[2];
    hal_component_entry components[hal_max_components];
    hal_object_entry objects[hal_max_objects];
};

static_assert(sizeof(hal_component_entry) == 64);
static_assert(sizeof(hal_object_entry) == 80);
static_assert(offsetof(hal_segment_header, components) == 32);

// ---- inside the library --------------------------------------------------
// The calls below are for the library's own source files. The segment is
// attached (made by the first process of the instance) on first need.

// The attached segment, or null with the HAL error number set.
hal_segment_header *hal_segment();
// The segment lock (a spin lock on the mutex word).
void hal_lock(hal_segment_header *h);
void hal_unlock(hal_segment_header *h);
// With the lock held: a zeroed, 8-byte aligned block of the heap, or null.
void *hal_alloc_locked(hal_segment_header *h, size_t size);
// With the lock held: a new object entry with this name, or null with the
// HAL error number set (-EEXIST for a name in use, -ENOMEM when full,
// -EINVAL for an empty or too long name).
hal_object_entry *hal_add_object_locked(hal_segment_header *h, const char *name);
// With the lock held: the component with this id, or null.
hal_component_entry *hal_find_component_locked(hal_segment_header *h, int id);
// Offset of an address inside the segment from its start.
uint32_t hal_offset(const void *p);
void hal_set_errno(int negative_errno);

} // namespace standin::client
