// The legacy frames: registration without instance callbacks, every instance
// made at load time by the block's own export(prefix, extra).
//
//   single instance:  one instance named after the component;
//   count/names:      `count` numbered instances ("<prefix>.%d") or the
//                     instances listed in `names`.
//
// A legacy record is one zeroed hal_malloc block whose first word links to the
// module's next instance; then the block's classic pin pointers, parameters
// and state.
#pragma once

#include "frame/module_file.hpp"

namespace frame::legacy {

// First field of every legacy record.
struct link {
    void *next;
};

// hal_malloc a zeroed record of type R, or null.
template <class R> R *alloc() {
    static_assert(std::is_trivial_v<R> && std::is_standard_layout_v<R>);
    static_assert(offsetof(R, link) == 0, "the instance-list link comes first");
    void *p = halg_malloc(1, sizeof(R) + 0 /* instance_extra_size() */);
    if (p) __builtin_memset(p, 0, sizeof(R));
    return static_cast<R *>(p);
}

// Appends a record to the module's instance list.
void append(link *rec);

// hal_init: register without instance callbacks.
int init(const char *name);

// Classic pin and parameter creation, owned by the component: "%s.<name>".
int pin(int type, int dir, void *field, const char *fmt, const char *prefix, int index = -1);
int param(int type, int dir, void *var, const char *fmt, const char *prefix);

template <class P> int pin(P &field, const char *fmt, const char *prefix, int index = -1) {
    static_assert(!P::accessor, "legacy records hold classic pins");
    return pin(P::type_code, P::dir, &field, fmt, prefix, index);
}

// Exports a legacy funct named like the instance.
int export_funct(const char *prefix, hal_legacy_funct_t fn, void *rec, int fp);

// rtapi_app_main of the single-instance frame.
int single_instance_main(int (*export_fn)(const char *prefix, int extra));

// rtapi_app_main of the count/names frame. `hyphenated` is the component name
// with hyphens, used in the instance names "<hyphenated>.%d"; personality may
// be null for blocks without one.
int count_names_main(const char *hyphenated, int &count, char **names, const int *personality,
                     int (*export_fn)(const char *prefix, int extra, int personality));

// The hand-written channel modules take their channels from the module
// parameters num_chan and names, which exclude each other (-22 with a
// level-1 message); neither makes one channel. Returns 0 with the channel
// count (names counted up to `max_names`) in `count`; -22 when both are
// given; -1 with the module's own level-1 message `bad_count` (a format
// given the count) when the count is outside 1 to `max_names`, whatever
// num_chan held, -22 included.
int channel_count(int &num_chan, char *const *names, int max_names, int &count, const char *bad_count);

// Channel i's name: "<prefix>.<i>" when counted by num_chan, else names[i].
const char *channel_name(char (&buf)[42], const char *prefix, int num_chan, char *const *names, int i);

// Runs make() with the RTAPI message level at 2, the level these modules
// create pins at, and sets the previous level back whatever make() returns.
template <class F> int at_pin_level(F make) {
    int level = rtapi_get_msg_level();
    rtapi_set_msg_level(RTAPI_MSG_WARN);
    int r = make();
    rtapi_set_msg_level(level);
    return r;
}

} // namespace frame::legacy

// Entry points and exported names of a single-instance module.
#define FRAME_LEGACY_SINGLE(export_fn)                                                             \
    FRAME_ENTRY_NAMES()                                                                            \
    FRAME_EXPORTS_END()                                                                            \
    FRAME_MODULE_NAME_DEF()                                                                        \
    extern "C" int rtapi_app_main(void) { return frame::legacy::single_instance_main(export_fn); } \
    extern "C" void rtapi_app_exit(void) { frame::app_exit(); }

// Module variables and entry points of a count/names module.
#define FRAME_LEGACY_COUNT_NAMES_VARS(label)                                                       \
    static int count = 0;                                                                          \
    static char *names[16];                                                                        \
    FRAME_MODULE_PARAM(count, "i", "number of " label)                                             \
    FRAME_MODULE_PARAM(names, "1-16s", "names of " label)

#define FRAME_LEGACY_COUNT_NAMES(hyphenated, personality_array, export_fn)                         \
    FRAME_ENTRY_NAMES()                                                                            \
    FRAME_EXPORTS_END()                                                                            \
    FRAME_MODULE_NAME_DEF()                                                                        \
    extern "C" int rtapi_app_main(void) {                                                          \
        return frame::legacy::count_names_main(hyphenated, count, names, personality_array, export_fn); \
    }                                                                                              \
    extern "C" void rtapi_app_exit(void) { frame::app_exit(); }
