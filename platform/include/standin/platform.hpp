// The stand-in platform: our own small HAL core, RTAPI core and host, with
// which module files are loaded, instantiated, wired and run exactly as a
// user's host would do it. Tests and the host program drive it through this
// interface; modules see only the C calls of frame/platform_api.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/platform_api.h"

namespace standin {

// ---- messages and calls ----------------------------------------------------

struct message {
    std::string source; // "hal" or "rtapi"
    int level;
    std::string text;
    std::string topic;  // hal_print_loc only
};
const std::vector<message> &messages();
// Calls made by modules, one line each: "hal_xinit(1, 0, 0, ctor, dtor, not)".
const std::vector<std::string> &calls();
void clear_log();
bool has_message(const std::string &needle, int level = -1);

// ---- failure injection -----------------------------------------------------

// Makes the (skip+1)-th next call of `call` (for example "halx_pin_bit_newf",
// "hal_pin_newf" for any classic pin, "halx_pin_newf" for any accessor pin,
// "halg_inst_create", "halg_dupargv", "hal_export_xfunctf", "hal_xinit",
// "halg_malloc") fail. `code` is the result of calls that return a status;
// `hal_errno` is what the error number is set to.
// "halg_inst_create:misaligned" does not fail the call but hands out a record
// 4 bytes off 8-byte alignment (the error number is set as for a failure).
void fail_call(const std::string &call, int skip = 0, int code = -12, int hal_errno = -12);
void clear_failures();

// ---- clock -------------------------------------------------------------------

// rtapi_get_time reads the OS's monotonic clock until a test sets the time by
// hand; from then on it returns that time, which moves only by set_time and
// advance_time, so timing blocks can be checked call by call. set_time with a
// negative value (and reset()) goes back to the OS's clock.
void set_time(int64_t ns);
void advance_time(int64_t ns);

// ---- objects -----------------------------------------------------------------

struct pin_info {
    std::string name;
    int type;
    int dir;
    int owner;
    pin_handle handle;   // descriptor offset (accessor pins and classic alike)
    bool classic;        // made by hal_pin_<type>_newf
    std::string signal;  // "" when not linked
};
std::vector<pin_info> pins(const std::string &prefix = "");
bool pin_exists(const std::string &name);
pin_descriptor *descriptor(const std::string &pin);

std::vector<std::string> functs(const std::string &prefix = "");
std::vector<std::string> params(const std::string &prefix = "");
std::vector<std::string> instances();
// An instance's record in HAL shared memory (null when there is none), for
// tests that watch state a block keeps there.
void *instance_record(const std::string &name);
bool component_exists(const std::string &name);
bool component_ready(const std::string &name);
int live_argv_copies();
// Bytes of HAL shared memory handed out so far, counted from hal_shmem_base.
size_t segment_used();
// Byte ranges of HAL shared memory (offsets from hal_shmem_base, end not
// included) that a funct may write: its instance's record and pin cells; for
// a funct that its component owns, every record, halg_malloc block and pin
// cell of the component and of its instances.
std::vector<std::pair<uint32_t, uint32_t>> funct_writable(const std::string &funct);

// ---- values ------------------------------------------------------------------

// A pin's or signal's value as text ("TRUE"/"FALSE", "%.17g", decimal).
std::string read_text(const std::string &pin);
// Parses text for the pin's type and stores it; false on a bad value.
bool write_text(const std::string &pin, const std::string &text, std::string *error = nullptr);

// Typed access to the cell a pin currently points at. Type-checked: a
// mismatch throws std::logic_error (a test bug).
bool get_bit(const std::string &pin);
double get_float(const std::string &pin);
int32_t get_s32(const std::string &pin);
uint32_t get_u32(const std::string &pin);
int64_t get_s64(const std::string &pin);
uint64_t get_u64(const std::string &pin);
void set_bit(const std::string &pin, bool v);
void set_float(const std::string &pin, double v);
void set_s32(const std::string &pin, int32_t v);
void set_u32(const std::string &pin, uint32_t v);
void set_s64(const std::string &pin, int64_t v);
void set_u64(const std::string &pin, uint64_t v);
// Raw byte of a bit cell, to store values other than 0 and 1.
void set_bit_raw(const std::string &pin, uint8_t v);

// Parameters (hal_param_<type>_newf), by name.
std::string read_param_text(const std::string &param);
// Parses text for the parameter's type and stores it; false on a bad value
// or an unknown parameter.
bool write_param_text(const std::string &param, const std::string &text, std::string *error = nullptr);

// Links pins to a signal (made on first use). Returns "" or an error text.
std::string net(const std::string &signal, const std::vector<std::string> &pins);
std::string unlink(const std::string &pin);
std::string set_signal(const std::string &signal, const std::string &value);

// ---- threads ---------------------------------------------------------------

// Makes a thread of the given period; returns "" or an error text.
std::string new_thread(const std::string &name, int32_t period_ns);
std::string add_funct(const std::string &funct, const std::string &thread);
// Calls every funct of the thread once per period, `periods` times, on the
// calling OS thread. `each` (optional) runs after every period.
std::string run(const std::string &thread, long periods, const std::function<void(long)> &each = {});
// The thread's measured-period pin, "<thread>.curr-period" (s32).
std::string measured_period_pin(const std::string &thread);
// A thread funct ready to be called exactly as its thread calls it:
// call.fn(call.arg, &call.args). For benchmarks and lock-free tests.
struct prepared_call {
    hal_xfunct_t fn = nullptr;
    void *arg = nullptr;
    funct_args args{};
};
std::string prepare_call(const std::string &funct, const std::string &thread, prepared_call &call);
// The same for a legacy thread funct (hal_export_funct): call.fn(call.arg,
// call.period), the period being the thread's.
struct prepared_legacy_call {
    hal_legacy_funct_t fn = nullptr;
    void *arg = nullptr;
    long period = 0;
};
std::string prepare_call(const std::string &funct, const std::string &thread, prepared_legacy_call &call);
bool threads_stopped();
void start_threads();
// Calls a funct directly with a funct_args whose thread is `thread` ("" for
// none): a thread funct with its export argument, a user funct with argv.
std::string call_funct(const std::string &funct, const std::string &thread = "",
                       const std::vector<std::string> &args = {}, int *result = nullptr);

// ---- modules and instances -------------------------------------------------

// Directory that `load` searches for "<name>.so".
void set_module_dir(const std::string &dir);
const std::string &module_dir();

struct module_info {
    std::string name;
    std::vector<std::string> exports;   // .rtapi_export, in order
    std::vector<std::string> tags;      // .rtapi_tags split at NULs
};

// Loads a module file (a name searched in module_dir(), or a path ending in
// ".so"), stores "p=v" module parameters and calls rtapi_app_main.
// Returns "" or an error text; `app_main_result` gets the entry's result.
std::string load(const std::string &module, const std::vector<std::string> &params = {},
                 int *app_main_result = nullptr);
std::string unload(const std::string &module);
const module_info *module(const std::string &name);
// Address of a symbol the loaded module exports (module variables), or null.
void *symbol(const std::string &module, const std::string &name);

// Asks the component for an instance; "p=v" instance parameters are stored
// first, other words are passed as extra arguments after the name.
std::string new_instance(const std::string &component, const std::string &name,
                         const std::vector<std::string> &params = {}, int *result = nullptr);
std::string delete_instance(const std::string &name);
// Calls the component's instantiate callback with exactly `argv` (argv[0]
// the component, argv[1] the name, if given); nothing is cleaned up after it.
std::string call_constructor(const std::string &component, const std::vector<std::string> &argv,
                             int *result = nullptr);

// Before it loads the first module the host loads the math library into the
// global symbol scope, as the real host does, so that a module may call it
// without naming it among its needed libraries. fail_call("host_math_library")
// makes that step fail: the host goes on without the library (and tries again
// at the next load). Once loaded the library stays for the life of the process.
bool host_has_math_library();

// ---- exceptions, created threads, the RTAPI heap ---------------------------

// Calls the installed exception handler as the RTAPI core does when a
// real-time exception of kind `type` (rtapi_exception_type) happens; returns
// the handler's result.
int raise_exception(int type);
// The handler in force, and the core's own one (in force until a module
// installs another).
rtapi_exception_handler_t exception_handler();
rtapi_exception_handler_t core_exception_handler();
// What rtapi_task_self returns.
void set_current_task(int id);
// How often rtapi_task_update_stats has been called.
int task_stats_updates();

// Settings of a thread, as made by new_thread or hal_create_xthread.
struct thread_settings {
    int32_t period = 0;
    int uses_fp = 0;
    int cpu = 0;
};
bool thread_exists(const std::string &name, thread_settings *settings = nullptr);
std::vector<std::string> thread_names();

// The RTAPI heap in the runtime's global segment (global_data + 17504):
// rtapi_malloc and rtapi_free work on it, and its free list is laid out as
// modules walk it: the heap's word at byte 8 holds the offset (from the heap)
// of the list's anchor, a zero-sized block; every block is two words, the
// offset of the next free block and, in its low 24 bits, its size in 8-byte
// units (header included), with the block's data 8 bytes in. The top byte of
// the size word marks free and taken blocks.
struct rtapi_heap *runtime_heap();

// The kind a component registered with (1 real-time, 2 user, 3 remote), or 0.
int component_kind(const std::string &name);

// Unloads everything and resets the core (between tests).
void reset();

} // namespace standin
