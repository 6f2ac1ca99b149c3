// Stand-in RTAPI exception handling, threads made by hal_create_xthread and
// the RTAPI heap in the runtime's global segment.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core.hpp"

namespace standin {

namespace {

// ---- exceptions --------------------------------------------------------------

// The core's own handler: it only notes the exception.
int core_handler(int type, void *, void *) {
    rtapi_print_msg(RTAPI_MSG_DBG, "RTAPI: exception %d\n", type);
    return 0;
}

// Swapped by rtapi_set_exception and read by raise_exception; extras_reset puts the core's handler
// back.
std::atomic<rtapi_exception_handler_t> handler{core_handler};
std::atomic<int> stats_updates{0};

// What the core hands its handler: the kind and the task it happened on.
struct exception_detail {
    int type;
    int task;
};
// raise_exception always reports the task as running.
struct thread_status {
    int task;
    int running;
};

// ---- the heap ----------------------------------------------------------------

constexpr uint32_t unit = 8;
// A block's size word keeps its unit count in the low 24 bits and a tag in the top byte, so
// rtapi_free can tell a taken block from a free one or a stray pointer.
constexpr uint32_t size_mask = 0x00ffffffu;
constexpr uint32_t free_tag = 0xf5000000u;
constexpr uint32_t taken_tag = 0xa5000000u;
constexpr uint32_t arena_bytes = 32 * 1024;

// The header is exactly one 8-byte unit, so block-pointer arithmetic moves in units: p + units(p)
// is the block right after p, and p + 1 is the caller's memory.
struct block {
    uint32_t next; // offset of the next free block from the heap
    uint32_t size; // low 24 bits: 8-byte units, header included; top byte: tag
};

// The heap's header, at global_data + RTAPI_GLOBAL_HEAP_OFFSET.
struct heap_header {
    uint32_t lock_word;  // byte 0 (the stand-in locks with a mutex)
    uint32_t arena_size; // byte 4
    uint32_t free_p;     // byte 8: offset of the list's anchor (the rover)
    uint32_t arena_off;  // byte 12
    block anchor;        // byte 16: zero-sized, never taken
};
static_assert(offsetof(heap_header, free_p) == 8);
// The arena begins 64 bytes past the heap header, and offsets in the list are counted from the
// header.
constexpr uint32_t arena_start = 64;

alignas(8) char global_segment[RTAPI_GLOBAL_HEAP_OFFSET + arena_start + arena_bytes];
std::mutex heap_mutex;

heap_header *heap() { return reinterpret_cast<heap_header *>(global_segment + RTAPI_GLOBAL_HEAP_OFFSET); }
block *at(uint32_t off) { return reinterpret_cast<block *>(reinterpret_cast<char *>(heap()) + off); }
uint32_t off_of(const block *b) {
    return static_cast<uint32_t>(reinterpret_cast<const char *>(b) - reinterpret_cast<char *>(heap()));
}
uint32_t units(const block *b) { return b->size & size_mask; }
void set_units(block *b, uint32_t n, uint32_t tag) { b->size = tag | (n & size_mask); }

// Builds a circular free list of two: the anchor, with zero units so no request can take it, and
// one free block spanning all 4096 units of the arena.
void heap_init() {
    memset(global_segment, 0, sizeof global_segment);
    heap_header *h = heap();
    h->arena_size = arena_bytes;
    h->arena_off = arena_start;
    block *first = at(arena_start);
    set_units(first, arena_bytes / unit, free_tag);
    first->next = off_of(&h->anchor);
    h->anchor.next = arena_start;
    set_units(&h->anchor, 0, free_tag);
    h->free_p = off_of(&h->anchor);
}

bool owns(const void *p) {
    const char *c = static_cast<const char *>(p);
    const char *lo = reinterpret_cast<char *>(heap()) + arena_start;
    return c >= lo && c < lo + arena_bytes;
}

} // namespace

int count_stats_update() {
    stats_updates.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// Rebuilds the heap under the heap lock, so every earlier allocation is forgotten, and points
// global_data at the segment.
void extras_reset() {
    handler = core_handler;
    stats_updates = 0;
    std::lock_guard<std::mutex> lock(heap_mutex);
    heap_init();
    global_data = global_segment;
}

// A null handler falls back to the core's, so raising never calls through a null pointer.
int raise_exception(int type) {
    exception_detail detail{type, core().current_task};
    thread_status status{core().current_task, 1};
    rtapi_exception_handler_t h = handler.load();
    if (!h) h = core_handler;
    return h(type, &detail, &status);
}

rtapi_exception_handler_t exception_handler() { return handler.load(); }
rtapi_exception_handler_t core_exception_handler() { return core_handler; }
void set_current_task(int id) { core().current_task = id; }
int task_stats_updates() { return stats_updates.load(); }

bool thread_exists(const std::string &name, thread_settings *settings) {
    for (auto &t : core().threads)
        if (t.name == name) {
            if (settings) *settings = thread_settings{t.period, t.uses_fp, t.cpu};
            return true;
        }
    return false;
}

std::vector<std::string> thread_names() {
    std::vector<std::string> out;
    for (auto &t : core().threads) out.push_back(t.name);
    return out;
}

// Builds the segment on first use when global_data is still null.
struct rtapi_heap *runtime_heap() {
    if (!global_data) extras_reset();
    return reinterpret_cast<struct rtapi_heap *>(static_cast<char *>(global_data) + RTAPI_GLOBAL_HEAP_OFFSET);
}

int component_kind(const std::string &name) {
    for (auto &c : core().components)
        if (c.name == name) return c.kind;
    return 0;
}

} // namespace standin

using namespace standin;

extern "C" {

void *global_data;

rtapi_exception_handler_t rtapi_set_exception(rtapi_exception_handler_t h) {
    core_state &c = core();
    {
        std::lock_guard<std::mutex> lock(c.log_mutex);
        // The log names the handler only as core, fn or null.
        c.calls.push_back(std::string("rtapi_set_exception(") + (h == core_handler ? "core" : h ? "fn" : "null") + ")");
    }
    // Returns the handler in place before the swap.
    return handler.exchange(h);
}

int hal_create_xthread(const thread_create_record *a) {
    core_state &c = core();
    std::string name = a && a->name ? a->name : "";
    {
        std::lock_guard<std::mutex> lock(c.log_mutex);
        c.calls.push_back("hal_create_xthread(" + name + ", " + std::to_string(a ? a->period : 0) + ", " +
                          std::to_string(a ? a->uses_fp : 0) + ", " + std::to_string(a ? a->cpu : 0) + ")");
    }
    // An injected failure returns code, which starts as -ENOMEM; the checks then run in order, so
    // a bad record gives -EINVAL before a duplicate name gives -EEXIST.
    int code = -ENOMEM;
    if (injected("hal_create_xthread", &code)) return code;
    if (!a || name.empty() || a->period <= 0 || a->period > INT32_MAX || a->cpu < -1) return -EINVAL;
    // The record is cleared before use: anything in the rest is a caller's bug.
    for (uint8_t b : a->reserved)
        if (b != 0) return -EINVAL;
    if (thread_exists(name)) return -EEXIST;
    // A non-empty text from new_thread is its error; the loop after copies the record's uses_fp
    // and cpu onto the thread it made.
    if (!new_thread(name, static_cast<int32_t>(a->period)).empty()) return -EINVAL;
    for (auto &t : c.threads)
        if (t.name == name) {
            t.uses_fp = a->uses_fp;
            t.cpu = a->cpu;
        }
    return 0;
}

void *rtapi_malloc(struct rtapi_heap *hp, size_t nbytes) {
    if (injected("rtapi_malloc", nullptr)) return nullptr;
    // The size limit keeps the unit count within the 24-bit field.
    if (reinterpret_cast<heap_header *>(hp) != heap() || nbytes > (size_mask - 1) * unit) return nullptr;
    std::lock_guard<std::mutex> lock(heap_mutex);
    heap_header *h = heap();
    // Units of payload, rounded up, plus one for the header: 20 bytes gives (20 + 7) / 8 + 1 = 4
    // units, 32 bytes.
    const uint32_t n = static_cast<uint32_t>((nbytes + unit - 1) / unit + 1);
    block *prev = at(h->free_p);
    // Next-fit search: it begins after the rover and, on success, leaves the rover at the block
    // before the one used, so the next search resumes there.
    for (block *p = at(prev->next);; prev = p, p = at(p->next)) {
        if (units(p) >= n) {
            if (units(p) == n) {
                prev->next = p->next;
            } else {
                // Take the tail of the block; the head stays on the list.
                set_units(p, units(p) - n, free_tag);
                // Splitting off the tail leaves prev->next unchanged; a 10-unit free block asked
                // for 4 keeps 6 units at its start and hands out the 4 after them.
                p += units(p);
            }
            set_units(p, n, taken_tag);
            p->next = 0;
            h->free_p = off_of(prev);
            return p + 1;
        }
        // Coming back to the rover means every block was tried.
        if (p == at(h->free_p)) return nullptr; // round the whole list
    }
}

void rtapi_free(struct rtapi_heap *hp, void *ap) {
    if (!ap || reinterpret_cast<heap_header *>(hp) != heap() || !owns(ap)) return;
    std::lock_guard<std::mutex> lock(heap_mutex);
    heap_header *h = heap();
    block *bp = static_cast<block *>(ap) - 1;
    if ((bp->size & ~size_mask) != taken_tag) return; // not a block handed out, or freed twice
    block *p = at(h->free_p);
    // Walks to the free block p whose successor lies past bp, keeping the list in address order;
    // the break handles bp above the highest free block or below the lowest.
    while (!(bp > p && bp < at(p->next))) {
        if (p >= at(p->next) && (bp > p || bp < at(p->next))) break; // at the wrap of the list
        p = at(p->next);
    }
    block *next = at(p->next);
    // Merges with the free block right after bp when they touch, then with p when p ends at bp;
    // the anchor's zero size keeps it from absorbing anything.
    if (bp + units(bp) == next) {
        set_units(bp, units(bp) + units(next), free_tag);
        bp->next = next->next;
    } else {
        set_units(bp, units(bp), free_tag);
        bp->next = p->next;
    }
    if (units(p) > 0 && p + units(p) == bp) {
        set_units(p, units(p) + units(bp), free_tag);
        p->next = bp->next;
    } else {
        p->next = off_of(bp);
    }
    h->free_p = off_of(p);
}

// Walks the circle once from the rover, skipping the zero-sized anchor; on a fresh heap this gives
// one fragment of 32768 bytes, which is also the largest and the result.
size_t rtapi_heap_status(struct rtapi_heap *hp, rtapi_heap_stat *hs) {
    if (injected("rtapi_heap_status", nullptr)) return 0;
    if (reinterpret_cast<heap_header *>(hp) != heap() || !hs) return 0;
    std::lock_guard<std::mutex> lock(heap_mutex);
    heap_header *h = heap();
    rtapi_heap_stat s{};
    s.arena_size = h->arena_size;
    block *start = at(h->free_p);
    block *p = start;
    do {
        uint32_t bytes = units(p) * unit;
        if (bytes) {
            s.total_avail += bytes;
            s.fragments += 1;
            if (bytes > s.largest) s.largest = bytes;
        }
        p = at(p->next);
    } while (p != start);
    *hs = s;
    return s.largest;
}

} // extern "C"
