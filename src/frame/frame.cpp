// The block-independent steps of the module frames.
#include "frame/component.hpp"

namespace frame {

// Id of the registered component, read by app_exit; nothing in this file sets it.
int component_id;

namespace {

// The untyped field becomes a T** cell for the classic constructor; a negative index picks the
// call without it, so the format then gets only the name.
template <class T, class F>
int classic_call(F newf, int dir, void *field, int owner, const char *fmt, const char *name, int index) {
    T **cell = static_cast<T **>(field);
    return index < 0 ? newf(dir, cell, owner, fmt, name) : newf(dir, cell, owner, fmt, name, index);
}

// The same index choice for the accessor constructors, which return a handle instead of writing a
// cell.
template <class F> pin_handle accessor_call(F newf, int dir, int owner, const char *fmt, const char *name, int index) {
    return index < 0 ? newf(dir, owner, fmt, name) : newf(dir, owner, fmt, name, index);
}

} // namespace

int new_classic_pin(int type, int dir, void *field, int owner, const char *fmt, const char *name, int index) {
    // Six types are handled; any other type returns -22 and no pin is made.
    switch (type) {
    case HAL_BIT: return classic_call<hal_bit_t>(hal_pin_bit_newf, dir, field, owner, fmt, name, index);
    case HAL_FLOAT: return classic_call<hal_float_t>(hal_pin_float_newf, dir, field, owner, fmt, name, index);
    case HAL_S32: return classic_call<hal_s32_t>(hal_pin_s32_newf, dir, field, owner, fmt, name, index);
    case HAL_U32: return classic_call<hal_u32_t>(hal_pin_u32_newf, dir, field, owner, fmt, name, index);
    case HAL_S64: return classic_call<hal_s64_t>(hal_pin_s64_newf, dir, field, owner, fmt, name, index);
    case HAL_U64: return classic_call<hal_u64_t>(hal_pin_u64_newf, dir, field, owner, fmt, name, index);
    }
    return -22;
}

pin_handle new_accessor_pin(int type, int dir, int owner, const char *fmt, const char *name, int index) {
    // Only bit, float, s32 and u32 have accessor forms here; any other type yields 0, the null
    // handle.
    switch (type) {
    case HAL_BIT: return accessor_call(halx_pin_bit_newf, dir, owner, fmt, name, index);
    case HAL_FLOAT: return accessor_call(halx_pin_float_newf, dir, owner, fmt, name, index);
    case HAL_S32: return accessor_call(halx_pin_s32_newf, dir, owner, fmt, name, index);
    case HAL_U32: return accessor_call(halx_pin_u32_newf, dir, owner, fmt, name, index);
    }
    return 0;
}

// For accessor pins the field holds a handle, otherwise a pointer to the value cell. Bit takes i
// != 0, float takes f, and the integer types take i narrowed, so i = -1 gives a u32 of 4294967295.
void write_default(bool accessor, int type, void *field, double f, int64_t i) {
    if (accessor) {
        pin_handle h = *static_cast<pin_handle *>(field);
        switch (type) {
        case HAL_BIT: bit_pin_set(h, i != 0); break;
        case HAL_FLOAT: float_pin_set(h, f); break;
        case HAL_S32: s32_pin_set(h, static_cast<hal_s32_t>(i)); break;
        case HAL_U32: u32_pin_set(h, static_cast<hal_u32_t>(i)); break;
        }
        return;
    }
    void *cell = *static_cast<void **>(field);
    switch (type) {
    case HAL_BIT: *static_cast<volatile hal_bit_t *>(cell) = i != 0; break;
    case HAL_FLOAT: *static_cast<volatile hal_float_t *>(cell) = f; break;
    case HAL_S32: *static_cast<volatile hal_s32_t *>(cell) = static_cast<hal_s32_t>(i); break;
    case HAL_U32: *static_cast<volatile hal_u32_t *>(cell) = static_cast<hal_u32_t>(i); break;
    case HAL_S64: *static_cast<volatile hal_s64_t *>(cell) = i; break;
    case HAL_U64: *static_cast<volatile hal_u64_t *>(cell) = static_cast<hal_u64_t>(i); break;
    }
}

// Both -1 and 0 mean the default, and a count above max is clamped, so with max 8 a value of 12
// gives 8; values below -1 come back unchanged.
int resolve_pincount(int value, int dflt, int max, const char *) {
    if (value == -1 || value == 0) return dflt;
    if (value > max) return max;
    return value;
}

// A count below -1 would leave the block reading pins that were never made.
int refuse_pincount(int value, int max) {
    hal_print_msg(RTAPI_MSG_ERR, "%s: pincount=%d refused: accepted are -1, 0 and 1 to %d", component_name, value,
                  max);
    return -22;
}

int export_funct(const char *fmt, hal_xfunct_t fn, void *arg, int fp, int inst_id, const char *name) {
    // The record starts zeroed, so any field not set below stays zero; the function is exported as
    // non-reentrant and owned by the instance.
    funct_export_record rec{};
    rec.type = FS_XTHREADFUNC;
    rec.funct.thread = fn;
    rec.arg = arg;
    rec.uses_fp = fp;
    rec.reentrant = 0;
    rec.owner_id = inst_id;
    char buf[42];
    // buf holds at most 41 characters plus the terminator.
    rtapi_snprintf(buf, sizeof buf, fmt, name);
    // Passing buf through "%s" keeps a percent sign in the expanded name from being read as a
    // conversion.
    return hal_export_xfunctf(&rec, "%s", buf);
}

void log_delete(const char *name, void *ip, int size, char **local_argv) {
    hal_print_loc(RTAPI_MSG_DBG, "delete", __LINE__, "HAL:", "Entering delete() : inst=%s size=%d %p local_argv = %p\n",
                  name, size, ip, static_cast<void *>(local_argv));
    // The first argument is printed only when the vector is non-null.
    if (local_argv)
        hal_print_loc(RTAPI_MSG_DBG, "delete", __LINE__, "HAL:", "Before free ip->local_argv[0] = %s\n",
                      local_argv[0]);
    halg_free_argv(1, local_argv);
}

void app_exit() { halg_exit(1, component_id); }

} // namespace frame
