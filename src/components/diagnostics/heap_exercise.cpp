// Heap exercise: takes three blocks from the RTAPI heap at load time, gives
// them back in a mixed order and logs the heap's state and free list in
// between. The free-list walk reads the heap as the RTAPI core lays it out:
// the heap's word at byte 8 is the offset (from the heap) of the list's
// anchor; each free block's word 0 is the offset of the next (the list is a
// ring), the low 24 bits of its word 1 its size in 8-byte units, and its data
// starts 8 bytes in.
#include <cstring>

#include "frame/legacy.hpp"

namespace {

void *p1, *p2, *p3;

struct rtapi_heap *the_heap() {
    return reinterpret_cast<struct rtapi_heap *>(static_cast<char *>(global_data) + RTAPI_GLOBAL_HEAP_OFFSET);
}

uint32_t word(const char *p, int i) {
    uint32_t w;
    memcpy(&w, p + 4 * i, sizeof w);
    return w;
}

void log_state(struct rtapi_heap *heap) {
    rtapi_heap_stat hs;
    memset(&hs, 0, sizeof hs);
    rtapi_heap_status(heap, &hs);
    rtapi_print_msg(RTAPI_MSG_ERR, "heap at %p: largest=%zu nfrags=%zu total=%zu", static_cast<void *>(heap),
                    static_cast<size_t>(hs.largest), static_cast<size_t>(hs.fragments),
                    static_cast<size_t>(hs.total_avail));
}

void walk_free_list(struct rtapi_heap *heap) {
    char *base = reinterpret_cast<char *>(heap);
    const char *head = frame::heap_ptr(base, word(base, 2));
    const char *q = frame::heap_ptr(base, word(head, 0));
    for (;;) {
        const uint32_t units = word(q, 1) & 0x00ffffffu;
        if (units != 0) {
            rtapi_print_msg(RTAPI_MSG_DBG, "%d at %p", static_cast<int>(units * 8), static_cast<const void *>(q + 8));
        }
        if (q == head) {
            rtapi_print_msg(RTAPI_MSG_DBG, "end of free list %p", static_cast<const void *>(q));
            break;
        }
        q = frame::heap_ptr(base, word(q, 0));
    }
}

int app_main() {
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "%s: ERROR: hal_init() failed: %d\n", frame::component_name,
                        frame::component_id);
        return -1;
    }
    struct rtapi_heap *heap = the_heap();
    log_state(heap);
    p1 = rtapi_malloc(heap, 128);
    p2 = rtapi_malloc(heap, 256);
    p3 = rtapi_malloc(heap, 512);
    if (!p1 || !p2 || !p3) {
        rtapi_print_msg(RTAPI_MSG_ERR, "%s: ERROR: hal_malloc() failed: p1=%p p2=%p p3=%p\n", frame::component_name,
                        p1, p2, p3);
        // Give back what was taken before the failure.
        for (void **p : {&p1, &p2, &p3}) {
            if (*p) rtapi_free(heap, *p);
            *p = nullptr;
        }
        return -1;
    }
    rtapi_free(heap, p1);
    rtapi_free(heap, p3);
    log_state(heap);
    walk_free_list(heap);
    rtapi_free(heap, p2);
    log_state(heap);
    halg_ready(1, frame::component_id);
    rtapi_print_msg(RTAPI_MSG_DBG, "%s:  component initialized\n", frame::component_name);
    return 0;
}

void app_exit() {
    walk_free_list(the_heap());
    halg_exit(1, frame::component_id);
}

} // namespace

FRAME_HANDWRITTEN_MODULE(app_main, app_exit)
