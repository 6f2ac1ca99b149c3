// User-space pins of the stand-in HAL client library: a pin is a
// pin_descriptor and an 8-byte aligned value cell in the HAL segment, listed
// by name in the segment's object table, so another process that maps the
// segment finds it by name, reads the descriptor's value-cell offset and
// reads or writes the cell (platform/README.md).
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "failure_injection.hpp"
#include "frame/platform_api.h"
#include "standin/hal_segment.hpp"

namespace standin::client {

namespace {

// Makes a pin of `type` named by the formatted name: its handle (the
// descriptor's offset), or 0 with the HAL error number set.
pin_handle new_pin(const char *call, int type, int dir, int owner, const char *fmt, va_list ap) {
    int code = 0;
    if (injected_failure(call, code)) {
        hal_set_errno(code);
        return 0;
    }
    char name[hal_name_size];
    int len = vsnprintf(name, sizeof name, fmt, ap);
    if (len <= 0 || len >= hal_name_size || (dir != HAL_IN && dir != HAL_OUT && dir != HAL_IO)) {
        hal_set_errno(-EINVAL);
        return 0;
    }
    hal_segment_header *h = hal_segment();
    if (!h) return 0;
    pin_handle handle = 0;
    hal_lock(h);
    if (!hal_find_component_locked(h, owner)) {
        hal_set_errno(-EINVAL);
    } else if (hal_object_entry *o = hal_add_object_locked(h, name)) {
        auto *desc = static_cast<pin_descriptor *>(hal_alloc_locked(h, sizeof(pin_descriptor)));
        void *cell = desc ? hal_alloc_locked(h, sizeof(hal_float_t)) : nullptr; // 8 bytes fit every type
        if (!cell) {
            memset(o, 0, sizeof *o); // the entry goes back; the heap is not reused
            hal_set_errno(-ENOMEM);
        } else {
            desc->data_ptr = hal_offset(cell);
            o->type = type;
            o->dir = dir;
            o->owner = owner;
            o->offset = hal_offset(desc);
            o->kind = hal_object_pin; // last: the entry is complete
            handle = o->offset;
        }
    }
    hal_unlock(h);
    return handle;
}

} // namespace

} // namespace standin::client

extern "C" pin_handle halx_pin_float_newf(int dir, int owner_id, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    pin_handle h = standin::client::new_pin("halx_pin_float_newf", HAL_FLOAT, dir, owner_id, fmt, ap);
    va_end(ap);
    return h;
}
