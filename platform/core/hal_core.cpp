// Stand-in HAL core and RTAPI core.
//
// One shared-memory segment (below 4 GiB, so every offset fits in 32 bits)
// holds instance records, pin descriptors, value cells, thread and funct
// objects and object names; records come zero-filled and 8-byte aligned.
// Names are formatted here from the caller's format and arguments.
#include "core.hpp"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <sys/mman.h>

namespace standin {

core_state &core() {
    static core_state s;
    return s;
}

namespace {

constexpr size_t segment_size = 64u << 20;
constexpr size_t name_len = 47;

std::string vformat(const char *fmt, va_list ap) {
    char buf[512];
    vsnprintf(buf, sizeof buf, fmt, ap);
    return buf;
}

// Functs on several OS threads may log at once.
void log_call(const std::string &line) {
    std::lock_guard<std::mutex> lock(core().log_mutex);
    core().calls.push_back(line);
}

std::string ptr_text(const void *p) { return p ? "fn" : "null"; }

} // namespace

void segment_init() {
    core_state &c = core();
    if (c.base) return;
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_32BIT
    flags |= MAP_32BIT;
#endif
    void *p = mmap(nullptr, segment_size, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("cannot map the HAL segment");
    // The segment must end below 4 GiB. Computed in 64 bits, so the test
    // also compiles for a 32-bit system, where it always holds.
    if (uint64_t{reinterpret_cast<uintptr_t>(p)} + segment_size > (uint64_t{1} << 32))
        throw std::runtime_error("HAL segment above 4 GiB");
    c.base = static_cast<char *>(p);
    c.used = 64; // offset 0 is never a valid handle or name
    // Both exported base pointers name the same segment start, so any 32-bit offset handed out
    // here resolves by adding it to either pointer.
    hal_shmem_base = c.base;
    global_heap = c.base;
    extras_reset();
}

// Keeps the mapping and zeroes only the bytes handed out so far, then restarts allocation at 64;
// pointers from before the reset then alias whatever is allocated next.
void segment_reset() {
    core_state &c = core();
    if (c.base) memset(c.base, 0, c.used);
    c.used = 64;
}

void *shm_alloc(size_t size) {
    core_state &c = core();
    segment_init();
    // Bump allocation with 8-byte rounding: with used at 69 the record starts at 72. Nothing is
    // ever freed singly, and a request past the 64 MiB end yields null and leaves used unchanged.
    size_t off = (c.used + 7) & ~size_t(7);
    if (off + size > segment_size) return nullptr;
    c.used = off + size;
    // Zeroing here keeps the zero-filled promise for each record without depending on how the
    // bytes were last used.
    memset(c.base + off, 0, size);
    return c.base + off;
}

// Precondition: p points inside the segment. The difference is at most 64 MiB, so the cast to 32
// bits loses nothing.
uint32_t shm_off(const void *p) { return static_cast<uint32_t>(static_cast<const char *>(p) - core().base); }

// Copies the text with its terminating NUL into the segment and returns its offset, which is how
// funct objects refer to their names.
uint32_t shm_name(const std::string &s) {
    char *p = static_cast<char *>(shm_alloc(s.size() + 1));
    memcpy(p, s.c_str(), s.size() + 1);
    return shm_off(p);
}

// Returns true (and sets code and errno) when an injected failure fires.
bool injected(const std::string &call, int *code) {
    core_state &c = core();
    for (auto it = c.failures.begin(); it != c.failures.end(); ++it) {
        if (it->call != call) continue;
        if (it->skip > 0) {
            --it->skip;
            continue;
        }
        if (code) *code = it->code;
        c.hal_errno = it->hal_errno;
        c.failures.erase(it);
        return true;
    }
    return false;
}

// Valid owners are component ids and instance ids. Both come from the one next_id counter, so they
// never collide.
int owner_valid(int id) {
    core_state &c = core();
    for (auto &co : c.components)
        if (co.id == id) return 1;
    for (auto &in : c.instances)
        if (in.id == id) return 1;
    return 0;
}

// Pins and params share one namespace. Signal and funct names are not checked here.
bool name_taken(const std::string &n) {
    for (auto &p : core().pins)
        if (p.name == n) return true;
    for (auto &p : core().params)
        if (p.name == n) return true;
    return false;
}

// Validates and makes a pin; its cell starts at 0. Returns the pin or null
// with the error number set.
static pin_rec *make_pin(const char *call, int type, int dir, int owner, const char *fmt, va_list ap,
                         int *code) {
    core_state &c = core();
    std::string name = vformat(fmt, ap);
    log_call(std::string(call) + "(" + std::to_string(dir) + ", " + std::to_string(owner) + ", " + name + ")");
    // Index 3 is 'x' in both "halx_pin_..." and "halxd_pin_...", and '_' in "hal_pin_...". The
    // result picks which general failure key applies to this call.
    bool accessor = call[3] == 'x';
    // A failure set for the exact call is tried before the general key for its family, and a call
    // that fails either way still appears in the call log.
    if (injected(call, code) || injected(accessor ? "halx_pin_newf" : "hal_pin_newf", code)) return nullptr;
    int err = 0;
    // The order of these checks decides which error is reported. A bad direction wins over a bad
    // owner, which wins over a bad length; -EEXIST is reported only for an otherwise valid
    // request.
    if (dir != HAL_IN && dir != HAL_OUT && dir != HAL_IO) err = -EINVAL;
    else if (!owner_valid(owner)) err = -EINVAL;
    else if (name.empty() || name.size() > name_len) err = -EINVAL;
    else if (name_taken(name)) err = -EEXIST;
    if (err) {
        c.hal_errno = err;
        if (code) *code = err;
        hal_print_msg(RTAPI_MSG_ERR, "HAL: ERROR: %s(%s): %s", call, name.c_str(), strerror(-err));
        return nullptr;
    }
    // The descriptor takes 32 bytes and the value cell 8, so a 64-bit value fits. shm_alloc
    // zero-fills both, which is why the cell starts at 0.
    auto *desc = static_cast<pin_descriptor *>(shm_alloc(32));
    void *cell = shm_alloc(8);
    if (!desc || !cell) {
        c.hal_errno = -ENOMEM;
        if (code) *code = -ENOMEM;
        return nullptr;
    }
    // The descriptor holds the cell as a segment offset, not a pointer.
    desc->data_ptr = shm_off(cell);
    pin_rec p;
    p.name = name;
    p.type = type;
    p.dir = dir;
    p.owner = owner;
    p.desc = shm_off(desc);
    p.own_cell = shm_off(cell);
    c.pins.push_back(p);
    return &c.pins.back();
}

} // namespace standin

using namespace standin;

extern "C" {

char *hal_shmem_base;
char *global_heap;

// Hands out the address of the core's error slot, so reads and writes through it act on the value
// that failing calls set.
int *_halerrno_location(void) { return &core().hal_errno; }

// The segment is mapped before anything else, and the call is logged before any check, so refused
// and injected failures still appear in the call log.
int hal_xinit(int type, int userarg1, int userarg2, hal_constructor_t ctor, hal_destructor_t dtor,
              const char *name) {
    core_state &c = core();
    segment_init();
    log_call("hal_xinit(" + std::to_string(type) + ", " + std::to_string(userarg1) + ", " +
             std::to_string(userarg2) + ", " + ptr_text((void *)ctor) + ", " + ptr_text((void *)dtor) + ", " +
             (name ? name : "null") + ")");
    int code = -ENOMEM;
    if (injected("hal_xinit", &code)) return code;
    if (!name || !*name || strlen(name) > name_len) return -EINVAL;
    for (auto &co : c.components)
        if (co.name == name) return -EEXIST;
    component_rec co;
    // The component is tagged with the module whose rtapi_app_main is running, or an empty name
    // outside a load. load and unload use this tag to remove the module's components.
    co.id = c.next_id++;
    co.name = name;
    co.kind = type;
    co.ctor = ctor;
    co.dtor = dtor;
    co.module = c.loading_module;
    c.components.push_back(co);
    return co.id;
}

// use_mutex is only logged. An unknown id gives -EINVAL.
int halg_ready(int use_mutex, int comp_id) {
    log_call("halg_ready(" + std::to_string(use_mutex) + ", " + std::to_string(comp_id) + ")");
    for (auto &co : core().components)
        if (co.id == comp_id) {
            co.ready = true;
            return 0;
        }
    return -EINVAL;
}

int halg_exit(int use_mutex, int comp_id) {
    log_call("halg_exit(" + std::to_string(use_mutex) + ", " + std::to_string(comp_id) + ")");
    return remove_component(comp_id);
}

int halg_inst_create(int use_mutex, const char *name, int comp_id, int size, void **inst_data) {
    core_state &c = core();
    log_call("halg_inst_create(" + std::to_string(use_mutex) + ", " + (name ? name : "null") + ", " +
             std::to_string(comp_id) + ", " + std::to_string(size) + ")");
    int code = -ENOMEM;
    if (injected("halg_inst_create", &code)) return code;
    // A size of 0 is accepted, and one byte is still reserved so the record pointer is distinct.
    if (!name || !*name || strlen(name) > name_len || size < 0) return -EINVAL;
    bool comp = false;
    for (auto &co : c.components)
        if (co.id == comp_id) comp = true;
    if (!comp) return -EINVAL;
    for (auto &in : c.instances)
        if (in.name == name) return -EEXIST;
    // When the ":misaligned" key fires, four extra bytes are reserved and the record is shifted by
    // 4. The caller then gets an address that is 4 past an 8-byte boundary, and the record still
    // lies within the reserved block.
    bool misaligned = injected("halg_inst_create:misaligned", nullptr);
    void *rec = shm_alloc((size > 0 ? size : 1) + (misaligned ? 4 : 0));
    if (!rec) return -ENOMEM;
    if (misaligned) rec = static_cast<char *>(rec) + 4;
    instance_rec in;
    in.id = c.next_id++;
    in.name = name;
    in.comp_id = comp_id;
    in.rec = rec;
    in.size = size;
    c.instances.push_back(in);
    *inst_data = rec;
    return in.id;
}

// The copy lives on the C heap, and calloc supplies the terminating null. Copying stops at the
// first null in argv even if argc is larger. argv_copies counts copies not yet passed to
// halg_free_argv.
char **halg_dupargv(int use_mutex, int argc, char *const *argv) {
    log_call("halg_dupargv(" + std::to_string(use_mutex) + ", " + std::to_string(argc) + ")");
    if (injected("halg_dupargv", nullptr)) return nullptr;
    if (argc < 0 || !argv) return nullptr;
    char **copy = static_cast<char **>(calloc(argc + 1, sizeof(char *)));
    for (int i = 0; i < argc && argv[i]; ++i) copy[i] = strdup(argv[i]);
    core().argv_copies++;
    return copy;
}

int halg_free_argv(int use_mutex, char **argv) {
    log_call("halg_free_argv(" + std::to_string(use_mutex) + ")");
    if (!argv) return 0;
    // Frees entries up to the first null, which matches how halg_dupargv fills the array.
    for (char **p = argv; *p; ++p) free(*p);
    free(argv);
    core().argv_copies--;
    return 0;
}

// Memory comes from the segment and is never returned to it. The block record carries
// allocating_module, so unload drops a module's block records by name.
void *halg_malloc(int use_mutex, size_t size) {
    log_call("halg_malloc(" + std::to_string(use_mutex) + ", " + std::to_string(size) + ")");
    if (injected("halg_malloc", nullptr)) return nullptr;
    void *p = shm_alloc(size);
    if (p) core().blocks.push_back(block_rec{core().allocating_module, shm_off(p), size});
    return p;
}

// Each classic constructor records where the caller keeps its pointer (classic_field) and points
// that field at the pin's own cell. An injected failure whose code is 0 still returns -EINVAL, so
// a failure is never reported as success.
#define CLASSIC_NEWF(type, T, code_)                                                               \
    int hal_pin_##type##_newf(int dir, T **field, int owner, const char *fmt, ...) {               \
        va_list ap;                                                                                \
        va_start(ap, fmt);                                                                         \
        int code = -ENOMEM;                                                                        \
        pin_rec *p = make_pin("hal_pin_" #type "_newf", code_, dir, owner, fmt, ap, &code);        \
        va_end(ap);                                                                                \
        if (!p) return code ? code : -EINVAL;                                                      \
        p->classic_field = reinterpret_cast<void **>(field);                                       \
        *field = reinterpret_cast<T *>(core().base + p->own_cell);                                 \
        return 0;                                                                                  \
    }
// The classic form is instantiated for six types, including s64 and u64. The 8-byte cell holds
// each of them.
CLASSIC_NEWF(bit, hal_bit_t, HAL_BIT)
CLASSIC_NEWF(float, hal_float_t, HAL_FLOAT)
CLASSIC_NEWF(s32, hal_s32_t, HAL_S32)
CLASSIC_NEWF(u32, hal_u32_t, HAL_U32)
CLASSIC_NEWF(s64, hal_s64_t, HAL_S64)
CLASSIC_NEWF(u64, hal_u64_t, HAL_U64)

#define ACCESSOR_NEWF(type, T, code_)                                                              \
    pin_handle halx_pin_##type##_newf(int dir, int owner, const char *fmt, ...) {                  \
        va_list ap;                                                                                \
        va_start(ap, fmt);                                                                         \
        pin_rec *p = make_pin("halx_pin_" #type "_newf", code_, dir, owner, fmt, ap, nullptr);     \
        va_end(ap);                                                                                \
        return p ? p->desc : 0;                                                                    \
    }                                                                                              \
    pin_handle halxd_pin_##type##_newf(int dir, int owner, T value, const char *fmt, ...) {        \
        va_list ap;                                                                                \
        va_start(ap, fmt);                                                                         \
        pin_rec *p = make_pin("halxd_pin_" #type "_newf", code_, dir, owner, fmt, ap, nullptr);    \
        va_end(ap);                                                                                \
        if (!p) return 0;                                                                          \
        *reinterpret_cast<T *>(core().base + p->own_cell) = value;                                 \
        return p->desc;                                                                            \
    }
ACCESSOR_NEWF(bit, hal_bit_t, HAL_BIT)
ACCESSOR_NEWF(float, hal_float_t, HAL_FLOAT)
ACCESSOR_NEWF(s32, hal_s32_t, HAL_S32)
ACCESSOR_NEWF(u32, hal_u32_t, HAL_U32)

#define PARAM_NEWF(type, T, code_)                                                                 \
    int hal_param_##type##_newf(int dir, T *addr, int owner, const char *fmt, ...) {               \
        va_list ap;                                                                                \
        va_start(ap, fmt);                                                                         \
        std::string name = vformat(fmt, ap);                                                       \
        va_end(ap);                                                                                \
        log_call("hal_param_" #type "_newf(" + std::to_string(dir) + ", " + std::to_string(owner) + \
                 ", " + name + ")");                                                               \
        int code = -ENOMEM;                                                                        \
        if (injected("hal_param_newf", &code)) return code;                                        \
        if ((dir != HAL_RO && dir != HAL_RW) || !owner_valid(owner) || name.empty() ||             \
            name.size() > name_len)                                                                \
            return -EINVAL;                                                                        \
        if (name_taken(name)) return -EEXIST;                                                      \
        core().params.push_back(param_rec{name, code_, dir, owner, addr});                         \
        return 0;                                                                                  \
    }
PARAM_NEWF(bit, hal_bit_t, HAL_BIT)
PARAM_NEWF(float, hal_float_t, HAL_FLOAT)
PARAM_NEWF(s32, hal_s32_t, HAL_S32)
PARAM_NEWF(u32, hal_u32_t, HAL_U32)

static int add_funct_rec(funct_rec f) {
    // Funct names are checked for duplicates only among functs. The shared funct object gets the
    // name as a segment offset and the caller's arg; the record keeps the object's pointer.
    core_state &c = core();
    if (f.name.empty() || f.name.size() > name_len || !owner_valid(f.owner)) return -EINVAL;
    for (auto &o : c.functs)
        if (o.name == f.name) return -EEXIST;
    auto *obj = static_cast<funct_object *>(shm_alloc(sizeof(funct_object)));
    if (!obj) return -ENOMEM;
    obj->name_ptr = shm_name(f.name);
    obj->arg = f.arg;
    f.obj = obj;
    c.functs.push_back(f);
    return 0;
}

int hal_export_xfunctf(const funct_export_record *efa, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string name = vformat(fmt, ap);
    va_end(ap);
    log_call("hal_export_xfunctf(" + std::to_string(efa->type) + ", " + std::to_string(efa->uses_fp) + ", " +
             std::to_string(efa->reentrant) + ", " + std::to_string(efa->owner_id) + ", " + fmt + ", " + name + ")");
    int code = -ENOMEM;
    if (injected("hal_export_xfunctf", &code)) return code;
    // Only the thread and userland kinds are accepted. The union member matching the kind is
    // copied, and the other function pointer stays null.
    if (efa->type != FS_XTHREADFUNC && efa->type != FS_USERLAND) return -EINVAL;
    funct_rec f;
    f.name = name;
    f.kind = efa->type;
    f.xfn = efa->type == FS_XTHREADFUNC ? efa->funct.thread : nullptr;
    f.ufn = efa->type == FS_USERLAND ? efa->funct.user : nullptr;
    f.arg = efa->arg;
    f.uses_fp = efa->uses_fp;
    f.owner = efa->owner_id;
    return add_funct_rec(f);
}

int hal_export_funct(const char *name, hal_legacy_funct_t funct, void *arg, int uses_fp, int reentrant,
                     int owner_id) {
    log_call(std::string("hal_export_funct(") + name + ", " + std::to_string(uses_fp) + ", " +
             std::to_string(reentrant) + ", " + std::to_string(owner_id) + ")");
    int code = -ENOMEM;
    if (injected("hal_export_funct", &code)) return code;
    funct_rec f;
    f.name = name;
    // Kind 0 together with lfn marks a funct exported through the legacy entry point.
    f.kind = 0;
    f.lfn = funct;
    f.arg = arg;
    f.uses_fp = uses_fp;
    f.owner = owner_id;
    return add_funct_rec(f);
}

// Removes the first matching entry in the first thread of that name that lists it. If a thread of
// that name lacks the funct, later threads of the same name are still searched.
int hal_del_funct_from_thread(const char *funct_name, const char *thread_name) {
    log_call(std::string("hal_del_funct_from_thread(") + funct_name + ", " + thread_name + ")");
    for (auto &t : core().threads) {
        if (t.name != thread_name) continue;
        for (auto it = t.functs.begin(); it != t.functs.end(); ++it)
            if (*it == funct_name) {
                t.functs.erase(it);
                return 0;
            }
    }
    return -EINVAL;
}

int hal_stop_threads(void) {
    log_call("hal_stop_threads()");
    // Only sets a flag. No thread is touched here.
    core().threads_stopped = true;
    return 0;
}

// Every message is kept whatever its level. It is echoed to stderr only when its level is at or
// below msg_level, with a newline added if missing. It takes log_mutex, the same lock as the call
// log.
static void record_message(const char *source, int level, const std::string &topic, const std::string &text) {
    core_state &c = core();
    std::lock_guard<std::mutex> lock(c.log_mutex);
    c.messages.push_back(message{source, level, text, topic});
    if (level <= c.msg_level) {
        fputs(text.c_str(), stderr);
        if (text.empty() || text.back() != '\n') fputc('\n', stderr);
    }
}

void hal_print_msg(int level, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string t = vformat(fmt, ap);
    va_end(ap);
    record_message("hal", level, "", t);
}

void hal_print_loc(int level, const char *func, int line, const char *topic, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string t = vformat(fmt, ap);
    va_end(ap);
    (void)line;
    // The line number is discarded. The function name becomes a "func: " prefix on the text.
    record_message("hal", level, topic ? topic : "", std::string(func ? func : "") + ": " + t);
}

void rtapi_print_msg(int level, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string t = vformat(fmt, ap);
    va_end(ap);
    record_message("rtapi", level, "", t);
}

int rtapi_get_msg_level(void) { return core().msg_level; }

int rtapi_set_msg_level(int level) {
    log_call("rtapi_set_msg_level(" + std::to_string(level) + ")");
    // Levels outside the NONE..ALL range are refused, and the current level is left unchanged.
    if (level < RTAPI_MSG_NONE || level > RTAPI_MSG_ALL) return -EINVAL;
    core().msg_level = level;
    return 0;
}

int rtapi_snprintf(char *buf, unsigned long size, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // Returns vsnprintf's count, which is the full formatted length and can exceed size when the
    // output was truncated.
    int n = vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

int64_t rtapi_get_time(void) {
    core_state &c = core();
    // Any fake time at or above zero is returned as is. reset stores -1 to go back to the
    // monotonic clock, so 2 s and 5 ns read as 2000000005.
    if (c.fake_time_ns >= 0) return c.fake_time_ns;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int rtapi_task_self(void) { return core().current_task; }
// The update is only counted, through count_stats_update.
int rtapi_task_update_stats(void) { return count_stats_update(); }

// Segments are shared by key. A second request for a key returns the existing id and adds a user,
// and the size it asks for is not compared. module_id is only logged. A size of 0 still allocates
// one byte, so the pointer is distinct.
int rtapi_shmem_new(int key, int module_id, unsigned long size) {
    core_state &c = core();
    log_call("rtapi_shmem_new(" + std::to_string(key) + ", " + std::to_string(module_id) + ", " +
             std::to_string(size) + ")");
    int code = -ENOMEM;
    if (injected("rtapi_shmem_new", &code)) return code;
    for (auto &s : c.rtapi_segments)
        if (s.key == key) {
            s.users++;
            return s.id;
        }
    void *p = calloc(1, size ? size : 1);
    if (!p) return -ENOMEM;
    c.rtapi_segments.push_back(rtapi_segment{c.next_id++, key, size, p, 1});
    return c.rtapi_segments.back().id;
}

int rtapi_shmem_getptr(int shmem_id, void **ptr) {
    for (auto &s : core().rtapi_segments)
        if (s.id == shmem_id) {
            *ptr = s.mem;
            return 0;
        }
    return -EINVAL;
}

int rtapi_shmem_delete(int shmem_id, int module_id) {
    core_state &c = core();
    log_call("rtapi_shmem_delete(" + std::to_string(shmem_id) + ", " + std::to_string(module_id) + ")");
    for (auto it = c.rtapi_segments.begin(); it != c.rtapi_segments.end(); ++it)
        if (it->id == shmem_id) {
            // Memory is freed only when the last user deletes the segment. Earlier deletes just
            // drop the count.
            if (--it->users == 0) {
                free(it->mem);
                c.rtapi_segments.erase(it);
            }
            return 0;
        }
    return -EINVAL;
}

} // extern "C"
