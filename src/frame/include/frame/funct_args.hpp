// Readers of the core's funct_args record. They tolerate a call from outside
// any thread (a null thread object): period 0, measured period 0, name "".
#pragma once

#include "frame/accessors.hpp"

namespace frame {

inline const char *heap_ptr(char *base, uint32_t offset) { return base + offset; }

template <class Obj> inline const char *hal_object_name(const Obj *o) {
    if (o->name_ptr == 0) return "*** NULL ***";
    return heap_ptr(global_heap, o->name_ptr);
}

inline int32_t funct_args_period(const funct_args *fa) { return fa->thread ? fa->thread->period : 0; }

inline int32_t funct_args_actual_period(const funct_args *fa) {
    return fa->thread ? s32_pin_get(fa->thread->actual_period) : 0;
}

inline const char *funct_args_thread_name(const funct_args *fa) {
    return fa->thread ? hal_object_name(fa->thread) : "";
}

inline const char *funct_args_funct_name(const funct_args *fa) { return hal_object_name(fa->funct); }
inline int32_t funct_args_argc(const funct_args *fa) { return fa->argc; }
inline char *const *funct_args_argv(const funct_args *fa) { return fa->argv; }
inline void *funct_args_user_arg(const funct_args *fa) { return fa->funct->arg; }

} // namespace frame
