// The generated instantiable frame.
//
// A block is a record type (its pins in declaration order, then its state,
// then a frame::locals or frame::locals_pincount member named `local`) and one
// constexpr declaration:
//
//     constexpr auto block = frame::block<all_high2>(
//         frame::pins(frame::pin<&all_high2::in0>("%s.in0"),
//                     frame::pin<&all_high2::in1>("%s.in1"),
//                     frame::pin<&all_high2::out>("%s.out")),
//         frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));
//     FRAME_MODULE(block)
//
// From that the frame makes rtapi_app_main, instantiate, export_halobjs,
// delete and rtapi_app_exit, and the module file's sections (module_file.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "frame/convert.hpp"
#include "frame/funct_args.hpp"
#include "frame/pins.hpp"

namespace frame {

// Tail of every generated instance record.
struct locals {
    int32_t argc;
    char **argv;
};
struct locals_pincount {
    int32_t argc;
    char **argv;
    int32_t pincount;
};

// ---- pin declarations ------------------------------------------------------

template <class B> struct pin_decl {
    const char *fmt;  // "%s.out", "%s.in%02d": instance name, then array index
    int type;
    int dir;
    int extent;       // 1 for a single pin, else the array's size in the record
    int stride;       // bytes from one array field to the next
    bool accessor;    // the field holds a pin_handle, not a cell pointer
    bool has_default;
    double fdefault;
    int64_t idefault;
    void *(*field)(B &); // address of the pin's (first) field in the record
};

template <class M> struct member_traits;
template <class B, class M> struct member_traits<M B::*> {
    using record = B;
    using member = M;
};

template <class M> struct pin_shape { using element = M; static constexpr int extent = 1; };
template <class E, size_t N> struct pin_shape<E[N]> { using element = E; static constexpr int extent = N; };

template <auto MP> void *field_of(typename member_traits<decltype(MP)>::record &r) { return &(r.*MP); }

template <auto MP> constexpr auto make_pin(const char *fmt, bool has_default, double f, int64_t i) {
    using B = typename member_traits<decltype(MP)>::record;
    using S = pin_shape<typename member_traits<decltype(MP)>::member>;
    using E = typename S::element;
    return pin_decl<B>{fmt, E::type_code, E::dir, S::extent, sizeof(E), E::accessor, has_default, f, i, &field_of<MP>};
}

// A pin (or pin array) without a default: it starts at 0.
template <auto MP> constexpr auto pin(const char *fmt) { return make_pin<MP>(fmt, false, 0.0, 0); }

// A pin with a default, written right after the pin is made.
template <auto MP, class V> constexpr auto pin(const char *fmt, V dflt) {
    static_assert(std::is_arithmetic_v<V>);
    // The integer form serves integer pins only; for a floating default it
    // saturates, so a float pin may default to a value such as 1e20.
    int64_t i = 0;
    if constexpr (std::is_floating_point_v<V>) i = saturate<int64_t>(static_cast<double>(dflt));
    else i = static_cast<int64_t>(dflt);
    return make_pin<MP>(fmt, true, static_cast<double>(dflt), i);
}

template <class... P> constexpr auto pins(P... p) { return std::array{p...}; }

// ---- funct declarations ----------------------------------------------------

inline constexpr int no_fp = 0;
inline constexpr int uses_fp = 1;

template <class B> struct funct_decl {
    const char *fmt; // "%s.funct": formatted with the instance name
    hal_xfunct_t fn;
    int uses_fp;
};

template <class F> struct funct_record;
template <class B> struct funct_record<void (*)(B &, long)> { using type = B; };
template <class B> struct funct_record<void (*)(B &, long, const funct_args *)> { using type = B; };

// A thread funct: takes the thread period from the funct arguments, runs the
// block's body with it and returns 0.
template <auto F> int thread_funct(void *arg, const funct_args *fa) {
    using B = typename funct_record<decltype(F)>::type;
    long period = funct_args_period(fa);
    B &rec = *static_cast<B *>(arg);
    if constexpr (std::is_invocable_v<decltype(F), B &, long, const funct_args *>) F(rec, period, fa);
    else F(rec, period);
    return 0;
}

template <auto F> constexpr auto funct(const char *fmt, int fp) {
    using B = typename funct_record<decltype(F)>::type;
    return funct_decl<B>{fmt, &thread_funct<F>, fp};
}

template <class... F> constexpr auto functs(F... f) { return std::array{f...}; }

// ---- the block declaration -------------------------------------------------

struct pincount_limits {
    int dflt = 0; // 0: the block has no pincount parameter
    int max = 0;
};

template <class B> using setup_hook = int (*)(B &, const char *name, int argc, char *const *argv);

template <class B, size_t NP, size_t NF> struct component {
    using record = B;
    std::array<pin_decl<B>, NP> pin_list;
    std::array<funct_decl<B>, NF> funct_list;
    pincount_limits pincount{};
    void (*init_fn)(B &) = nullptr;
    setup_hook<B> setup_fn = nullptr;

    // The instance parameter pincount: default and maximum.
    constexpr component with_pincount(int dflt, int max) const {
        component c = *this;
        c.pincount = {dflt, max};
        return c;
    }
    // Sets the state fields that declare an initial value, after the pins.
    constexpr component with_init(void (*f)(B &)) const {
        component c = *this;
        c.init_fn = f;
        return c;
    }
    // Runs after a successful export; its result is instantiate's result.
    constexpr component with_setup(setup_hook<B> f) const {
        component c = *this;
        c.setup_fn = f;
        return c;
    }
};

template <class B, size_t NP, size_t NF>
constexpr component<B, NP, NF> block(std::array<pin_decl<B>, NP> p, std::array<funct_decl<B>, NF> f) {
    return {p, f};
}

// ---- pin creation (shared with the legacy frames) --------------------------

// Creates one classic pin; 0 or the core's non-zero result.
int new_classic_pin(int type, int dir, void *field, int owner, const char *fmt, const char *name, int index);
// Creates one accessor pin; the handle, 0 on failure.
pin_handle new_accessor_pin(int type, int dir, int owner, const char *fmt, const char *name, int index);
// Writes a declared default through the classic pointer or the accessor.
void write_default(bool accessor, int type, void *field, double f, int64_t i);

// Module variable: the component id returned by hal_xinit.
extern int component_id;
// Module variable: the component name (the module name, given by the build).
extern const char component_name[];

// The steps of instantiate and delete that do not depend on the block.
int resolve_pincount(int value, int dflt, int max, const char *caller);
int refuse_pincount(int value, int max);
int export_funct(const char *fmt, hal_xfunct_t fn, void *arg, int fp, int inst_id, const char *name);
void log_delete(const char *name, void *ip, int size, char **local_argv);

template <const auto &D> struct generated {
    using B = typename std::remove_cvref_t<decltype(D)>::record;
    static constexpr bool has_pincount = D.pincount.max > 0;
    using tail = std::conditional_t<has_pincount, locals_pincount, locals>;
    static_assert(std::is_same_v<decltype(B::local), tail>,
                  "the record ends with frame::locals, or frame::locals_pincount with a pincount");
    static_assert(offsetof(B, local) + sizeof(tail) + alignof(B) > sizeof(B), "`local` is the last field");
    static_assert(std::is_trivial_v<B> && std::is_standard_layout_v<B>, "a plain record in shared memory");

    // The instance parameter's module variable; -1 between instances.
    static inline int pincount = D.pincount.dflt;

    static int export_halobjs(B &ip, int inst_id, const char *name, int argc, char *const *argv) {
        for (const auto &p : D.pin_list) {
            int n = p.extent;
            if (has_pincount && p.extent > 1) n = pincount < D.pincount.max ? pincount : D.pincount.max;
            if (n > p.extent) n = p.extent;
            for (int i = 0; i < n; ++i) {
                void *field = static_cast<char *>(p.field(ip)) + i * p.stride;
                if (p.accessor) {
                    pin_handle h = new_accessor_pin(p.type, p.dir, inst_id, p.fmt, name, i);
                    *static_cast<pin_handle *>(field) = h;
                    if (pin_handle_is_null(h)) {
                        int e = *_halerrno_location();
                        return e != 0 ? e : -1; // never report success for a missing pin
                    }
                } else {
                    int r = new_classic_pin(p.type, p.dir, field, inst_id, p.fmt, name, i);
                    if (r != 0) return r;
                }
                if (p.has_default) write_default(p.accessor, p.type, field, p.fdefault, p.idefault);
            }
        }
        if constexpr (D.init_fn != nullptr) D.init_fn(ip);
        if constexpr (has_pincount) {
            if (ip.local.pincount == 0 || ip.local.pincount == -1) ip.local.pincount = D.pincount.dflt;
            hal_print_msg(RTAPI_MSG_DBG, "export_halobjs() ip->local_pincount set to %d", ip.local.pincount);
        }
        ip.local.argv = halg_dupargv(1, argc, argv);
        if (ip.local.argv == nullptr && argc > 0) return -12; // no copy: refuse rather than keep a null
        ip.local.argc = argc;
        for (const auto &f : D.funct_list) {
            int r = export_funct(f.fmt, f.fn, &ip, f.uses_fp, inst_id, name);
            if (r != 0) return r;
        }
        return 0;
    }

    static int instantiate(const int argc, char *const *argv) {
        const char *name = argv[1];
        void *mem = nullptr;
        int inst_id = halg_inst_create(1, name, component_id, sizeof(B), &mem);
        if (inst_id < 0) return -1;
        B &ip = *static_cast<B *>(mem);
        hal_print_msg(RTAPI_MSG_DBG, "%s inst=%s argc=%d", "instantiate", name, argc);
        int r;
        if constexpr (has_pincount) {
            hal_print_msg(RTAPI_MSG_DBG, "%s: int instance param: %s=%d", "instantiate", "pincount", pincount);
            if (pincount < -1) {
                r = refuse_pincount(pincount, D.pincount.max);
            } else {
                pincount = resolve_pincount(pincount, D.pincount.dflt, D.pincount.max, "instantiate");
                ip.local.pincount = pincount;
                hal_print_msg(RTAPI_MSG_DBG, "ip->local_pincount set to %d", pincount);
                r = export_halobjs(ip, inst_id, name, argc, argv);
                if constexpr (D.setup_fn != nullptr)
                    if (r == 0) r = D.setup_fn(ip, name, argc, argv);
            }
            pincount = -1;
        } else {
            r = export_halobjs(ip, inst_id, name, argc, argv);
            if constexpr (D.setup_fn != nullptr)
                if (r == 0) r = D.setup_fn(ip, name, argc, argv);
        }
        return r;
    }

    static int remove(const char *name, void *inst, const int size) {
        log_delete(name, inst, size, static_cast<B *>(inst)->local.argv);
        return 0;
    }

    static int app_main() {
        component_id = hal_xinit(TYPE_RT, 0, 0, &instantiate, &remove, component_name);
        if (component_id < 0) return -1;
        halg_ready(1, component_id);
        return 0;
    }
};

void app_exit();

} // namespace frame
