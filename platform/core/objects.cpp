// The stand-in's own interface: object queries, values, signals, threads.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <stdexcept>

#include "core.hpp"

namespace standin {

// Returns references to the live logs in core(), not copies, so the caller sees entries added
// after the call.
const std::vector<message> &messages() { return core().messages; }
const std::vector<std::string> &calls() { return core().calls; }
void clear_log() {
    core().messages.clear();
    core().calls.clear();
}
// Matches by substring of the message text. A negative level accepts any level; otherwise the
// level must be equal. For example, has_message("overrun", -1) is true if any message contains
// "overrun".
bool has_message(const std::string &needle, int level) {
    for (auto &m : core().messages)
        if ((level < 0 || m.level == level) && m.text.find(needle) != std::string::npos) return true;
    return false;
}

void fail_call(const std::string &call, int skip, int code, int hal_errno) {
    // Appends without checking for duplicates, so several records for the same call can be queued.
    core().failures.push_back(failure{call, skip, code, hal_errno});
}
void clear_failures() { core().failures.clear(); }

// Any negative value is stored as -1, which advance_time treats as unset.
void set_time(int64_t ns) { core().fake_time_ns = ns < 0 ? -1 : ns; }
void advance_time(int64_t ns) {
    int64_t &t = core().fake_time_ns;
    // From the unset state the time starts at ns. Otherwise the sum is formed in uint64_t so that
    // overflow wraps instead of being signed overflow: INT64_MAX plus 1 becomes INT64_MIN.
    t = t < 0 ? ns : static_cast<int64_t>(static_cast<uint64_t>(t) + static_cast<uint64_t>(ns));
}

// Each find_* helper searches linearly by exact name. It returns a pointer into a core() vector,
// which any later push_back or erase on that vector can invalidate.
static pin_rec *find_pin(const std::string &name) {
    for (auto &p : core().pins)
        if (p.name == name) return &p;
    return nullptr;
}
static signal_rec *find_signal(const std::string &name) {
    for (auto &s : core().signals)
        if (s.name == name) return &s;
    return nullptr;
}
static thread_rec *find_thread(const std::string &name) {
    for (auto &t : core().threads)
        if (t.name == name) return &t;
    return nullptr;
}
static funct_rec *find_funct(const std::string &name) {
    for (auto &f : core().functs)
        if (f.name == name) return &f;
    return nullptr;
}

// An empty prefix matches every pin. The sixth field records only whether the pin has a classic
// field pointer.
std::vector<pin_info> pins(const std::string &prefix) {
    std::vector<pin_info> out;
    for (auto &p : core().pins)
        if (p.name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(pin_info{p.name, p.type, p.dir, p.owner, p.desc, p.classic_field != nullptr, p.signal});
    return out;
}
bool pin_exists(const std::string &name) { return find_pin(name) != nullptr; }
pin_descriptor *descriptor(const std::string &name) {
    pin_rec *p = find_pin(name);
    // desc is an offset from the segment base, so the result points into shared memory, or is null
    // for an unknown name.
    return p ? reinterpret_cast<pin_descriptor *>(core().base + p->desc) : nullptr;
}

std::vector<std::string> functs(const std::string &prefix) {
    std::vector<std::string> out;
    for (auto &f : core().functs)
        if (f.name.compare(0, prefix.size(), prefix) == 0) out.push_back(f.name);
    return out;
}
std::vector<std::string> params(const std::string &prefix) {
    std::vector<std::string> out;
    for (auto &p : core().params)
        if (p.name.compare(0, prefix.size(), prefix) == 0) out.push_back(p.name);
    return out;
}
std::vector<std::string> instances() {
    std::vector<std::string> out;
    for (auto &i : core().instances) out.push_back(i.name);
    return out;
}
void *instance_record(const std::string &name) {
    for (auto &i : core().instances)
        if (i.name == name) return i.rec;
    return nullptr;
}
bool component_exists(const std::string &name) {
    for (auto &c : core().components)
        if (c.name == name) return true;
    return false;
}
// Returns false both when the component is absent and when it exists but is not ready.
bool component_ready(const std::string &name) {
    for (auto &c : core().components)
        if (c.name == name) return c.ready;
    return false;
}
int live_argv_copies() { return core().argv_copies; }

// Reports 0 until a segment base exists.
size_t segment_used() { return core().base ? core().used : 0; }

// A bit takes 1 byte and s32 or u32 take 4; float, s64, u64 and any unknown type take 8.
static size_t cell_size(int type) { return type == HAL_BIT ? 1 : type == HAL_S32 || type == HAL_U32 ? 4 : 8; }

// Builds half-open [start, end) segment offset ranges that the funct may write. An unknown funct
// yields an empty list. Ranges can overlap or repeat, because each source below is added
// independently.
std::vector<std::pair<uint32_t, uint32_t>> funct_writable(const std::string &name) {
    core_state &c = core();
    std::vector<std::pair<uint32_t, uint32_t>> out;
    funct_rec *f = find_funct(name);
    if (!f) return out;
    // The owners whose objects the funct may write: its instance, or its
    // component and every instance of that component.
    std::vector<int> owners{f->owner};
    // comp stays null when the owner id is not a component, for example when the funct belongs to
    // an instance.
    const component_rec *comp = nullptr;
    for (auto &co : c.components)
        if (co.id == f->owner) comp = &co;
    for (auto &in : c.instances)
        if (in.id == f->owner || (comp && in.comp_id == comp->id)) {
            out.emplace_back(shm_off(in.rec), shm_off(in.rec) + static_cast<uint32_t>(in.size));
            owners.push_back(in.id);
        }
    // Memory blocks tagged with the component's module also count as writable.
    if (comp)
        for (auto &b : c.blocks)
            if (b.module == comp->module) out.emplace_back(b.off, b.off + static_cast<uint32_t>(b.size));
    for (auto &p : c.pins)
        if (std::find(owners.begin(), owners.end(), p.owner) != owners.end()) {
            auto *d = reinterpret_cast<pin_descriptor *>(c.base + p.desc);
            // data_ptr is the pin's current cell, so a linked pin contributes its signal's cell.
            // An s32 pin at offset 0x100 gives the range (0x100, 0x104).
            out.emplace_back(d->data_ptr, d->data_ptr + static_cast<uint32_t>(cell_size(p.type)));
        }
    return out;
}

// ---- values --------------------------------------------------------------------

static void *cell_of(pin_rec &p) {
    // Takes two hops, from the descriptor offset to the data_ptr offset to the address. Reads and
    // writes therefore follow a link into the signal's cell.
    auto *d = reinterpret_cast<pin_descriptor *>(core().base + p.desc);
    return core().base + d->data_ptr;
}

static const char *type_name(int t) {
    switch (t) {
    case HAL_BIT: return "bit";
    case HAL_FLOAT: return "float";
    case HAL_S32: return "s32";
    case HAL_U32: return "u32";
    case HAL_S64: return "s64";
    case HAL_U64: return "u64";
    }
    // Unknown types read as "?" in error messages.
    return "?";
}

static std::string cell_text(int type, const void *cell) {
    char buf[64];
    switch (type) {
    // Any nonzero byte prints TRUE, including the raw values that set_bit_raw can store.
    case HAL_BIT: return *static_cast<const uint8_t *>(cell) ? "TRUE" : "FALSE";
    // %.17g keeps enough digits to round-trip a double: 0.1 prints as 0.10000000000000001.
    case HAL_FLOAT: snprintf(buf, sizeof buf, "%.17g", *static_cast<const double *>(cell)); break;
    case HAL_S32: snprintf(buf, sizeof buf, "%" PRId32, *static_cast<const int32_t *>(cell)); break;
    case HAL_U32: snprintf(buf, sizeof buf, "%" PRIu32, *static_cast<const uint32_t *>(cell)); break;
    case HAL_S64: snprintf(buf, sizeof buf, "%" PRId64, *static_cast<const int64_t *>(cell)); break;
    case HAL_U64: snprintf(buf, sizeof buf, "%" PRIu64, *static_cast<const uint64_t *>(cell)); break;
    default: return "?";
    }
    return buf;
}

// Parses text for a cell of the given type; false on anything but a whole,
// in-range value.
static bool parse_cell(int type, const std::string &text, void *cell) {
    if (text.empty()) return false;
    const char *s = text.c_str();
    char *end = nullptr;
    // errno is cleared because the strto* functions set it only on error, such as ERANGE, and
    // would otherwise leave a stale value to be checked.
    errno = 0;
    switch (type) {
    case HAL_BIT:
        // Only these six spellings are accepted; "2" and "yes" fail.
        if (text == "1" || text == "TRUE" || text == "true") *static_cast<uint8_t *>(cell) = 1;
        else if (text == "0" || text == "FALSE" || text == "false") *static_cast<uint8_t *>(cell) = 0;
        else return false;
        return true;
    case HAL_FLOAT: {
        double v = strtod(s, &end);
        // A nonzero *end means text after the number, so "1.5x" and "1.5 " are rejected.
        if (*end || errno) return false;
        *static_cast<double *>(cell) = v;
        return true;
    }
    case HAL_S32: {
        // Base 0 accepts decimal, a 0x prefix for hex and a leading 0 for octal: "0x10" is 16 and
        // "010" is 8. The range check happens in long long, so "2147483648" fails.
        long long v = strtoll(s, &end, 0);
        if (*end || errno || v < INT32_MIN || v > INT32_MAX) return false;
        *static_cast<int32_t *>(cell) = static_cast<int32_t>(v);
        return true;
    }
    case HAL_U32: {
        // strtoull would accept "-1" and wrap it to the maximum, so a leading minus is refused
        // here.
        if (*s == '-') return false;
        unsigned long long v = strtoull(s, &end, 0);
        if (*end || errno || v > UINT32_MAX) return false;
        *static_cast<uint32_t *>(cell) = static_cast<uint32_t>(v);
        return true;
    }
    case HAL_S64: {
        long long v = strtoll(s, &end, 0);
        if (*end || errno) return false;
        *static_cast<int64_t *>(cell) = v;
        return true;
    }
    case HAL_U64: {
        if (*s == '-') return false;
        unsigned long long v = strtoull(s, &end, 0);
        if (*end || errno) return false;
        *static_cast<uint64_t *>(cell) = v;
        return true;
    }
    }
    // Unknown types always fail. No case writes the cell before all its checks pass, so a failed
    // parse leaves the old value.
    return false;
}

std::string read_text(const std::string &name) {
    // Pins are searched before signals. A name that is neither gives "", the same result as an
    // empty value.
    if (pin_rec *p = find_pin(name)) return cell_text(p->type, cell_of(*p));
    if (signal_rec *s = find_signal(name)) return cell_text(s->type, core().base + s->cell);
    return "";
}

// Writes only pins, through any link, and ignores direction. Callers such as the script's setp add
// those rules.
bool write_text(const std::string &name, const std::string &text, std::string *error) {
    pin_rec *p = find_pin(name);
    if (!p) {
        if (error) *error = "no pin named '" + name + "'";
        return false;
    }
    if (!parse_cell(p->type, text, cell_of(*p))) {
        if (error) *error = "bad " + std::string(type_name(p->type)) + " value '" + text + "' for " + name;
        return false;
    }
    return true;
}

// Throws std::logic_error for a missing pin or a type mismatch: get_float on an s32 pin throws
// "pin x is s32".
template <class T> static T *typed_cell(const std::string &name, int type) {
    pin_rec *p = find_pin(name);
    if (!p) throw std::logic_error("no pin " + name);
    if (p->type != type) throw std::logic_error("pin " + name + " is " + type_name(p->type));
    return static_cast<T *>(cell_of(*p));
}

bool get_bit(const std::string &n) { return *typed_cell<uint8_t>(n, HAL_BIT) != 0; }
double get_float(const std::string &n) { return *typed_cell<double>(n, HAL_FLOAT); }
int32_t get_s32(const std::string &n) { return *typed_cell<int32_t>(n, HAL_S32); }
uint32_t get_u32(const std::string &n) { return *typed_cell<uint32_t>(n, HAL_U32); }
int64_t get_s64(const std::string &n) { return *typed_cell<int64_t>(n, HAL_S64); }
uint64_t get_u64(const std::string &n) { return *typed_cell<uint64_t>(n, HAL_U64); }
void set_bit(const std::string &n, bool v) { *typed_cell<uint8_t>(n, HAL_BIT) = v ? 1 : 0; }
// Stores the byte unchanged, so 2 is possible; get_bit reads it as true.
void set_bit_raw(const std::string &n, uint8_t v) { *typed_cell<uint8_t>(n, HAL_BIT) = v; }
void set_float(const std::string &n, double v) { *typed_cell<double>(n, HAL_FLOAT) = v; }
void set_s32(const std::string &n, int32_t v) { *typed_cell<int32_t>(n, HAL_S32) = v; }
void set_u32(const std::string &n, uint32_t v) { *typed_cell<uint32_t>(n, HAL_U32) = v; }
void set_s64(const std::string &n, int64_t v) { *typed_cell<int64_t>(n, HAL_S64) = v; }
void set_u64(const std::string &n, uint64_t v) { *typed_cell<uint64_t>(n, HAL_U64) = v; }

std::string read_param_text(const std::string &name) {
    for (auto &p : core().params)
        if (p.name == name) return cell_text(p.type, p.addr);
    return "";
}

bool write_param_text(const std::string &name, const std::string &text, std::string *error) {
    for (auto &p : core().params) {
        if (p.name != name) continue;
        // A failed parse leaves the parameter unchanged.
        if (parse_cell(p.type, text, p.addr)) return true;
        if (error) *error = "bad " + std::string(type_name(p.type)) + " value '" + text + "' for " + name;
        return false;
    }
    if (error) *error = "no parameter named '" + name + "'";
    return false;
}

// ---- signals -------------------------------------------------------------------

static void point_pin_at(pin_rec &p, uint32_t cell) {
    // Keeps both views of the pin in step: the descriptor's offset and, when present, the classic
    // field's absolute pointer (base + cell).
    reinterpret_cast<pin_descriptor *>(core().base + p.desc)->data_ptr = cell;
    if (p.classic_field) *p.classic_field = core().base + cell;
}

std::string net(const std::string &signal, const std::vector<std::string> &names) {
    std::vector<pin_rec *> ps;
    // Every pin is checked before anything is created. A pin already on this signal may be named
    // again; a pin on another signal is refused.
    for (auto &n : names) {
        pin_rec *p = find_pin(n);
        if (!p) return "no pin named '" + n + "'";
        if (!p->signal.empty() && p->signal != signal) return "pin '" + n + "' is already linked to '" + p->signal + "'";
        ps.push_back(p);
    }
    signal_rec *s = find_signal(signal);
    bool fresh = s == nullptr;
    if (fresh) {
        // A new signal needs at least one pin and a name that is not a pin name. It takes the type
        // of the first listed pin, and its 8-byte cell fits the largest type.
        if (ps.empty()) return "signal '" + signal + "' needs a pin";
        if (find_pin(signal)) return "'" + signal + "' is a pin name";
        void *cell = shm_alloc(8);
        core().signals.push_back(signal_rec{signal, ps[0]->type, shm_off(cell)});
        s = &core().signals.back();
    }
    // Counts the outputs already on the signal. Only newly joining outputs add to the count, so a
    // second writer, whether already present or in the same list, is refused.
    int writers = 0;
    for (auto &p : core().pins)
        if (p.signal == signal && p.dir == HAL_OUT) ++writers;
    for (auto *p : ps) {
        if (p->type != s->type)
            return "pin '" + p->name + "' is " + type_name(p->type) + ", signal '" + signal + "' is " + type_name(s->type);
        if (p->dir == HAL_OUT && p->signal != signal && ++writers > 1)
            return "signal '" + signal + "' already has a writer";
    }
    // A new signal starts with the value of its writer, else of its first pin.
    if (fresh) {
        // With no output pin in the list, the first pin supplies the starting value. The whole
        // 8-byte cell is copied whatever the type.
        pin_rec *src = ps[0];
        for (auto *p : ps)
            if (p->dir == HAL_OUT) src = p;
        memcpy(core().base + s->cell, cell_of(*src), 8);
    }
    // Pins are linked only after every check passes.
    for (auto *p : ps) {
        p->signal = signal;
        point_pin_at(*p, s->cell);
    }
    return "";
}

std::string unlink(const std::string &name) {
    pin_rec *p = find_pin(name);
    if (!p) return "no pin named '" + name + "'";
    // Unlinking an unlinked pin succeeds without change.
    if (p->signal.empty()) return "";
    // Copies the signal's current value into the pin's own cell, so the pin keeps its value after
    // detaching. The signal record itself stays.
    memcpy(core().base + p->own_cell, cell_of(*p), 8);
    p->signal.clear();
    point_pin_at(*p, p->own_cell);
    return "";
}

std::string set_signal(const std::string &signal, const std::string &value) {
    signal_rec *s = find_signal(signal);
    if (!s) return "no signal named '" + signal + "'";
    for (auto &p : core().pins)
        if (p.signal == signal && p.dir == HAL_OUT) return "signal '" + signal + "' has a writer";
    if (!parse_cell(s->type, value, core().base + s->cell))
        return "bad " + std::string(type_name(s->type)) + " value '" + value + "' for " + signal;
    return "";
}

// ---- threads -------------------------------------------------------------------

std::string new_thread(const std::string &name, int32_t period_ns) {
    // Runs first because shm_alloc and shm_name below need the segment.
    segment_init();
    if (name.empty() || find_thread(name)) return "thread '" + name + "' exists or has no name";
    if (period_ns <= 0) return "thread period must be positive";
    component_rec *owner = nullptr;
    // All threads share one owner component named "__threads", created by the first thread and
    // marked ready.
    for (auto &c : core().components)
        if (c.name == "__threads") owner = &c;
    if (!owner) {
        component_rec co;
        co.id = core().next_id++;
        co.name = "__threads";
        co.kind = TYPE_RT;
        core().components.push_back(co);
        // Pointer into components; the push_back above is the last change to that vector in this
        // function.
        owner = &core().components.back();
        owner->ready = true;
    }
    auto *obj = static_cast<thread_object *>(shm_alloc(sizeof(thread_object)));
    obj->name_ptr = shm_name(name);
    obj->period = period_ns;
    std::string mp = name + ".curr-period";
    // The measured-period output pin starts at the nominal period. Its name is the one
    // measured_period_pin builds, which itself never checks that the pin exists.
    obj->actual_period = halxd_pin_s32_newf(HAL_OUT, owner->id, period_ns, "%s", mp.c_str());
    thread_rec t;
    t.name = name;
    t.period = period_ns;
    t.obj = obj;
    core().threads.push_back(t);
    return "";
}

std::string measured_period_pin(const std::string &thread) { return thread + ".curr-period"; }

std::string add_funct(const std::string &funct, const std::string &thread) {
    funct_rec *f = find_funct(funct);
    if (!f) return "no funct named '" + funct + "'";
    // User functs cannot be scheduled. Any other funct may sit on at most one thread across all
    // threads.
    if (f->kind == FS_USERLAND) return "'" + funct + "' is a user funct";
    thread_rec *t = find_thread(thread);
    if (!t) return "no thread named '" + thread + "'";
    for (auto &t2 : core().threads)
        for (auto &n : t2.functs)
            if (n == funct) return "funct '" + funct + "' is already on thread '" + t2.name + "'";
    t->functs.push_back(funct);
    return "";
}

std::string prepare_call(const std::string &funct, const std::string &thread, prepared_call &call) {
    funct_rec *f = find_funct(funct);
    if (!f) return "no funct named '" + funct + "'";
    if (f->kind != FS_XTHREADFUNC) return "'" + funct + "' is not a thread funct";
    thread_rec *t = find_thread(thread);
    if (!t) return "no thread named '" + thread + "'";
    call.fn = f->xfn;
    call.arg = f->arg;
    // Value-initialising args zeroes every field not set below, including argc and argv.
    call.args = funct_args{};
    call.args.thread = t->obj;
    call.args.funct = f->obj;
    return "";
}

std::string prepare_call(const std::string &funct, const std::string &thread, prepared_legacy_call &call) {
    funct_rec *f = find_funct(funct);
    if (!f) return "no funct named '" + funct + "'";
    // Legacy functs are those with kind 0 and a legacy function pointer. They get the thread's
    // period instead of an argument block.
    if (f->kind != 0 || !f->lfn) return "'" + funct + "' is not a legacy thread funct";
    thread_rec *t = find_thread(thread);
    if (!t) return "no thread named '" + thread + "'";
    call.fn = f->lfn;
    call.arg = f->arg;
    call.period = t->period;
    return "";
}

bool threads_stopped() { return core().threads_stopped; }
// Only clears the flag; run checks it before each period.
void start_threads() { core().threads_stopped = false; }

std::string run(const std::string &thread, long periods, const std::function<void(long)> &each) {
    thread_rec *t = find_thread(thread);
    if (!t) return "no thread named '" + thread + "'";
    std::vector<funct_rec *> fs;
    // The funct list is resolved once. Each period then calls the functs in the order addf added
    // them; any kind other than FS_XTHREADFUNC is called through the legacy pointer.
    for (auto &n : t->functs) fs.push_back(find_funct(n));
    // Because the stop flag is checked between periods, a stop raised during a period takes effect
    // after it finishes. Zero periods call nothing, and each receives a zero-based index.
    for (long i = 0; i < periods && !core().threads_stopped; ++i) {
        for (funct_rec *f : fs) {
            funct_args fa{};
            fa.thread = t->obj;
            fa.funct = f->obj;
            if (f->kind == FS_XTHREADFUNC) f->xfn(f->arg, &fa);
            else f->lfn(f->arg, t->period);
        }
        if (each) each(i);
    }
    return "";
}

std::string call_funct(const std::string &funct, const std::string &thread, const std::vector<std::string> &args,
                       int *result) {
    funct_rec *f = find_funct(funct);
    if (!f) return "no funct named '" + funct + "'";
    thread_rec *t = thread.empty() ? nullptr : find_thread(thread);
    if (!thread.empty() && !t) return "no thread named '" + thread + "'";
    std::vector<char *> argv;
    // argv points into args' strings and ends with a null entry that argc does not count. It is
    // valid only during the call.
    for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    funct_args fa{};
    fa.thread = t ? t->obj : nullptr;
    fa.funct = f->obj;
    fa.argc = static_cast<int32_t>(args.size());
    fa.argv = argv.data();
    int r = 0;
    if (f->kind == FS_XTHREADFUNC) r = f->xfn(f->arg, &fa);
    else if (f->kind == FS_USERLAND) r = f->ufn(&fa);
    else f->lfn(f->arg, t ? t->period : 0);
    if (result) *result = r;
    return "";
}

// ---- removal -------------------------------------------------------------------

void remove_owned(int owner) {
    core_state &c = core();
    // Every funct owned by owner is taken off every thread's list before the funct record goes.
    // Then the owner's pins and params go; signal records are left alone.
    for (auto it = c.functs.begin(); it != c.functs.end();) {
        if (it->owner == owner) {
            for (auto &t : c.threads) std::erase(t.functs, it->name);
            it = c.functs.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(c.pins, [&](const pin_rec &p) { return p.owner == owner; });
    std::erase_if(c.params, [&](const param_rec &p) { return p.owner == owner; });
}

int remove_instance(instance_rec &in, hal_destructor_t dtor) {
    // The destructor runs before the instance's objects are removed.
    if (dtor) dtor(in.name.c_str(), in.rec, in.size);
    remove_owned(in.id);
    // The id is copied first, because erasing from instances invalidates in.
    int id = in.id;
    std::erase_if(core().instances, [&](const instance_rec &i) { return i.id == id; });
    return 0;
}

int remove_component(int comp_id) {
    core_state &c = core();
    component_rec *comp = nullptr;
    for (auto &co : c.components)
        if (co.id == comp_id) comp = &co;
    // An unknown component id gives -EINVAL.
    if (!comp) return -EINVAL;
    // The scan restarts after each removal because remove_instance erases from the vector being
    // walked.
    for (bool again = true; again;) {
        again = false;
        for (auto &in : c.instances)
            if (in.comp_id == comp_id) {
                remove_instance(in, comp->dtor);
                again = true;
                break;
            }
    }
    // The component's own functs, pins and params go after its instances, then the record itself.
    remove_owned(comp_id);
    std::erase_if(c.components, [&](const component_rec &co) { return co.id == comp_id; });
    return 0;
}

std::string delete_instance(const std::string &name) {
    for (auto &in : core().instances)
        if (in.name == name) {
            hal_destructor_t dtor = nullptr;
            // The destructor stays null if the instance's component is not found.
            for (auto &co : core().components)
                if (co.id == in.comp_id) dtor = co.dtor;
            remove_instance(in, dtor);
            // Returns right away because in no longer refers to a valid element.
            return "";
        }
    return "no instance named '" + name + "'";
}

} // namespace standin
