// Stand-in host: loads module files with dlopen, reads their sections and
// module-information symbols, stores parameters by type code and calls the
// entry points.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <memory>

#include "core.hpp"

namespace standin {

// texts is a std::list, so the c_str pointers stored into module variables stay valid as more
// values are added, until the module is removed.
struct loaded_module {
    module_info info;
    std::string path;
    void *dl = nullptr;
    void (*app_exit)() = nullptr;
    std::list<std::string> texts;  // string parameter values, alive while loaded
};

namespace {

// A std::list, so the pointer returned by find_module stays valid while other modules are pushed
// or removed.
std::list<loaded_module> &modules() {
    static std::list<loaded_module> m;
    return m;
}

// STANDIN_MODULE_DIR is read once, on first use, with "." as the default. set_module_dir replaces
// the cached value later.
std::string &dir() {
    static std::string d = [] {
        const char *e = getenv("STANDIN_MODULE_DIR");
        return std::string(e ? e : ".");
    }();
    return d;
}

// The bound is checked by subtraction, so a huge offset cannot wrap the sum. memcpy reads fields
// whatever their alignment.
template <class T> bool read_at(const std::string &f, uint64_t off, T &out) {
    if (off > f.size() || f.size() - off < sizeof(T)) return false;
    memcpy(&out, f.data() + off, sizeof(T));
    return true;
}

// Copies a named section out of an ELF32 or ELF64 file; false when the file
// is not ELF, has no such section or lies about its extents.
bool elf_section(const std::string &path, const std::string &want, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 64 bytes is the size of an ELF64 file header, so every header field read below is in range.
    if (f.size() < 64 || f.compare(0, 4, "\x7f" "ELF") != 0) return false;
    // ELF class byte: 2 means 64-bit, and any other value is read with the 32-bit layout.
    bool is64 = f[4] == 2;
    // The header fields lie within the 64 bytes checked above.
    uint64_t shoff = 0;
    uint16_t shentsize = 0, shnum = 0, shstrndx = 0;
    if (is64) {
        // e_shoff, e_shentsize, e_shnum and e_shstrndx at their ELF64 offsets. The 32-bit branch
        // reads the same fields at their ELF32 offsets.
        read_at(f, 40, shoff);
        read_at(f, 58, shentsize);
        read_at(f, 60, shnum);
        read_at(f, 62, shstrndx);
    } else {
        uint32_t o = 0;
        read_at(f, 32, o);
        shoff = o;
        read_at(f, 46, shentsize);
        read_at(f, 48, shnum);
        read_at(f, 50, shstrndx);
    }
    // A section header's name, offset and size; false when the entry does
    // not lie within the file.
    auto entry = [&](unsigned i, uint32_t &name, uint64_t &off, uint64_t &size) {
        uint64_t e = shoff + uint64_t(i) * shentsize;
        // sh_name, sh_offset and sh_size: offsets 0, 24 and 32 in ELF64, and 0, 16 and 20 in
        // ELF32.
        if (is64) return read_at(f, e, name) && read_at(f, e + 24, off) && read_at(f, e + 32, size);
        uint32_t o = 0, s = 0;
        if (!read_at(f, e, name) || !read_at(f, e + 16, o) || !read_at(f, e + 20, s)) return false;
        off = o;
        size = s;
        return true;
    };
    uint32_t n = 0;
    uint64_t stroff = 0, strsize = 0;
    // The section-name table must be a real entry whose extents lie within the file. Otherwise no
    // name can be looked up.
    if (shstrndx >= shnum || !entry(shstrndx, n, stroff, strsize) || stroff > f.size() || f.size() - stroff < strsize)
        return false;
    for (unsigned i = 0; i < shnum; ++i) {
        uint64_t off = 0, size = 0;
        if (!entry(i, n, off, size) || n >= strsize) continue;
        const char *nm = f.data() + stroff + n;
        // A name with no NUL before the end of the table is skipped rather than read past it.
        if (strnlen(nm, strsize - n) == strsize - n || want != nm) continue;
        // A matching section with bad extents ends the search with false instead of trying later
        // sections.
        if (off > f.size() || f.size() - off < size) return false;
        out.assign(f.data() + off, size);
        return true;
    }
    return false;
}

// With skip_padding, each next string starts on a 4-byte boundary: "ab\0" ends at 3, so the next
// string starts at 4. Without it, consecutive NULs give empty strings. A final string lacking a
// NUL is still returned.
std::vector<std::string> split_nul(const std::string &s, bool skip_padding) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t e = s.find('\0', i);
        if (e == std::string::npos) e = s.size();
        out.push_back(s.substr(i, e - i));
        i = e + 1;
        if (skip_padding) i = (i + 3) & ~size_t(3);
    }
    return out;
}

loaded_module *find_module(const std::string &name) {
    for (auto &m : modules())
        if (m.info.name == name) return &m;
    return nullptr;
}

// Stores "value" into the variable behind a parameter's address symbol,
// interpreted by its type code.
std::string store_param(loaded_module &m, const std::string &prefix, const std::string &name,
                        const std::string &value) {
    // The type symbol points at a C string holding the type code. The address symbol holds a
    // pointer to the variable that is written.
    auto *type = static_cast<const char **>(dlsym(m.dl, (prefix + "type_" + name).c_str()));
    auto *addr = static_cast<void **>(dlsym(m.dl, (prefix + "address_" + name).c_str()));
    if (!type || !addr || !*type) return "module '" + m.info.name + "' has no parameter '" + name + "'";
    std::string code = *type;
    // Base 0 accepts hex ("0x10") and octal ("010"). The whole text must be consumed, and ERANGE
    // is caught through errno.
    auto parse_long = [&](const std::string &t, long &v) {
        if (t.empty()) return false;
        char *end;
        errno = 0;
        v = strtol(t.c_str(), &end, 0);
        return !*end && !errno;
    };
    // Splits on every comma: "" gives one empty item and "a,,b" gives three.
    auto items = [&] {
        std::vector<std::string> out;
        size_t i = 0;
        while (true) {
            size_t e = value.find(',', i);
            out.push_back(value.substr(i, e - i));
            if (e == std::string::npos) break;
            i = e + 1;
        }
        return out;
    };
    // "i" is range-checked to 32 bits before narrowing; "l" takes any long.
    if (code == "i" || code == "l") {
        long v;
        if (!parse_long(value, v) || (code == "i" && (v < INT32_MIN || v > INT32_MAX)))
            return "bad value '" + value + "' for parameter '" + name + "'";
        if (code == "i") *static_cast<int *>(*addr) = static_cast<int>(v);
        else *static_cast<long *>(*addr) = v;
    } else if (code == "s") {
        m.texts.push_back(value);
        *static_cast<const char **>(*addr) = m.texts.back().c_str();
    } else if (code == "1-8s" || code == "1-16s") {
        // Every slot is nulled first, so "x,y" for a 1-8s parameter leaves slots 2 to 7 null.
        size_t max = code == "1-8s" ? 8 : 16;
        auto v = items();
        if (v.size() > max) return "too many values for parameter '" + name + "'";
        auto **arr = static_cast<const char **>(*addr);
        for (size_t i = 0; i < max; ++i) arr[i] = nullptr;
        for (size_t i = 0; i < v.size(); ++i) {
            m.texts.push_back(v[i]);
            arr[i] = m.texts.back().c_str();
        }
    } else if (code == "1-16i") {
        auto v = items();
        if (v.size() > 16) return "too many values for parameter '" + name + "'";
        int *arr = static_cast<int *>(*addr);
        for (size_t i = 0; i < v.size(); ++i) {
            long x;
            if (!parse_long(v[i], x) || x < INT32_MIN || x > INT32_MAX)
                return "bad value '" + v[i] + "' for parameter '" + name + "'";
            arr[i] = static_cast<int>(x);
        }
    } else {
        return "parameter '" + name + "' has unknown type code '" + code + "'";
    }
    // An empty string means success, in the same way as in load and unload.
    return "";
}

// The split is at the first '=', so the value may contain '=' and may be empty. A leading '='
// means no name and is refused.
bool split_assignment(const std::string &word, std::string &name, std::string &value) {
    size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    name = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

// The math library, loaded once into the global scope (RTLD_GLOBAL) and kept.
void *&math_library() {
    static void *h = nullptr;
    return h;
}

// The library loads at most once and stays loaded. An injected failure or a failed dlopen leaves
// the handle null, so the next load tries again. RTLD_GLOBAL lets modules opened later resolve
// against it.
void load_math_library() {
    if (math_library() || injected("host_math_library", nullptr)) return;
    math_library() = dlopen(STANDIN_MATH_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
}

} // namespace

bool host_has_math_library() { return math_library() != nullptr; }

void set_module_dir(const std::string &d) { dir() = d; }
const std::string &module_dir() { return dir(); }

const module_info *module(const std::string &name) {
    loaded_module *m = find_module(name);
    return m ? &m->info : nullptr;
}

void *symbol(const std::string &name, const std::string &sym) {
    loaded_module *m = find_module(name);
    return m ? dlsym(m->dl, sym.c_str()) : nullptr;
}

// A ".so" argument is used as the path, and its base name without the suffix becomes the module
// name ("/x/foo.so" gives "foo"). A bare name without '/' is looked up as dir/name.so.
std::string load(const std::string &mod, const std::vector<std::string> &params, int *result) {
    std::string path = mod, name = mod;
    if (mod.size() > 3 && mod.compare(mod.size() - 3, 3, ".so") == 0) {
        size_t slash = mod.rfind('/');
        name = mod.substr(slash == std::string::npos ? 0 : slash + 1);
        name.resize(name.size() - 3);
    } else {
        if (mod.empty() || mod.find('/') != std::string::npos) return "bad module name '" + mod + "'";
        path = dir() + "/" + mod + ".so";
    }
    if (find_module(name)) return "module '" + name + "' is already loaded";
    segment_init();
    load_math_library();
    // RTLD_LOCAL keeps one module's symbols from satisfying another's.
    void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) return "cannot load module '" + mod + "': " + dlerror();
    // The record is pushed before any check so parameters can be stored into it. fail pops it,
    // which is correct because it is still the last module.
    modules().push_back(loaded_module{});
    loaded_module &m = modules().back();
    m.info.name = name;
    m.path = path;
    m.dl = dl;
    auto fail = [&](const std::string &why) {
        dlclose(dl);
        modules().pop_back();
        return why;
    };
    std::string sec;
    // Export names are padded to 4 bytes in their section and tags are not, hence the two split
    // modes.
    if (elf_section(path, ".rtapi_export", sec)) m.info.exports = split_nul(sec, true);
    if (elf_section(path, ".rtapi_tags", sec)) m.info.tags = split_nul(sec, false);
    for (auto &e : m.info.exports)
        if (!dlsym(dl, e.c_str())) return fail("module '" + name + "' lists '" + e + "' but does not export it");
    auto app_main = reinterpret_cast<int (*)()>(dlsym(dl, "rtapi_app_main"));
    m.app_exit = reinterpret_cast<void (*)()>(dlsym(dl, "rtapi_app_exit"));
    if (!app_main || !m.app_exit) return fail("module '" + name + "' has no entry points");
    for (auto &p : params) {
        std::string pn, pv;
        if (!split_assignment(p, pn, pv)) return fail("bad module parameter '" + p + "' (want name=value)");
        std::string err = store_param(m, "rtapi_info_", pn, pv);
        if (!err.empty()) return fail(err);
    }
    // Both names are set only around rtapi_app_main, so the components and halg_malloc blocks it
    // creates are tagged with this module.
    core().loading_module = name;
    core().allocating_module = name;
    int r = app_main();
    core().loading_module.clear();
    core().allocating_module.clear();
    if (result) *result = r;
    // Any result other than 0 counts as failure.
    if (r < 0 || r > 0) {
        // A failed load leaves nothing of the module behind.
        for (bool again = true; again;) {
            again = false;
            for (auto &c : core().components)
                if (c.module == name) {
                    remove_component(c.id);
                    again = true;
                    break;
                }
        }
        return fail("rtapi_app_main of '" + name + "' failed: " + std::to_string(r));
    }
    return "";
}

std::string unload(const std::string &name) {
    loaded_module *m = find_module(name);
    if (!m) return "module '" + name + "' is not loaded";
    // rtapi_app_exit runs first, while its code is still mapped. Leftover components are then
    // removed before dlclose.
    m->app_exit();
    for (bool again = true; again;) {
        again = false;
        for (auto &c : core().components)
            if (c.module == name) {
                remove_component(c.id);
                again = true;
                break;
            }
    }
    dlclose(m->dl);
    std::erase_if(core().blocks, [&](const block_rec &b) { return b.module == name; });
    // The record is matched by address, the same object find_module returned.
    modules().remove_if([&](const loaded_module &x) { return &x == m; });
    return "";
}

// Of components sharing the name, the last one in the list is used. A parameter named by an
// rtapi_instinfo_type_ symbol is stored into the module, and any other word is passed on: with a
// symbol for "count", ["count=3", "foo"] gives argv {component, name, "foo"}.
std::string new_instance(const std::string &component, const std::string &name,
                         const std::vector<std::string> &params, int *result) {
    component_rec *comp = nullptr;
    for (auto &c : core().components)
        if (c.name == component) comp = &c;
    if (!comp) return "no component named '" + component + "'";
    if (!comp->ctor) return "component '" + component + "' makes no instances";
    loaded_module *m = find_module(comp->module);
    std::vector<std::string> args{component, name};
    for (auto &p : params) {
        std::string pn, pv;
        if (m && split_assignment(p, pn, pv) && dlsym(m->dl, ("rtapi_instinfo_type_" + pn).c_str())) {
            std::string err = store_param(*m, "rtapi_instinfo_", pn, pv);
            if (!err.empty()) return err;
        } else {
            args.push_back(p);
        }
    }
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The id, ctor and dtor are copied before the constructor runs, so the code after the call
    // does not read through comp.
    int comp_id = comp->id;
    hal_constructor_t ctor = comp->ctor;
    hal_destructor_t dtor = comp->dtor;
    core().allocating_module = comp->module;
    int r = ctor(static_cast<int>(args.size()), argv.data());
    core().allocating_module.clear();
    if (result) *result = r;
    if (r != 0) {
        // The core removes a half-made instance, handing it to the destructor.
        for (auto &in : core().instances)
            if (in.name == name && in.comp_id == comp_id) {
                remove_instance(in, dtor);
                break;
            }
        return "instance '" + name + "' of '" + component + "' failed: " + std::to_string(r);
    }
    return "";
}

// Unlike new_instance, the arguments go to the constructor exactly as given, nothing is stored
// into module parameters or tagged with a module, and a nonzero result is not cleaned up. The
// result is reported only through *result.
std::string call_constructor(const std::string &component, const std::vector<std::string> &args, int *result) {
    for (auto &c : core().components) {
        if (c.name != component) continue;
        if (!c.ctor) return "component '" + component + "' makes no instances";
        std::vector<char *> argv;
        for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        int r = c.ctor(static_cast<int>(args.size()), argv.data());
        if (result) *result = r;
        return "";
    }
    return "no component named '" + component + "'";
}

void reset() {
    while (!modules().empty()) unload(modules().back().info.name);
    core_state &c = core();
    // The list is iterated through a copy, since remove_component alters c.components.
    for (auto &co : std::list<component_rec>(c.components)) remove_component(co.id);
    c.pins.clear();
    c.params.clear();
    c.signals.clear();
    c.functs.clear();
    c.threads.clear();
    c.instances.clear();
    c.blocks.clear();
    c.failures.clear();
    c.messages.clear();
    c.calls.clear();
    c.hal_errno = 0;
    c.threads_stopped = false;
    // Restores the defaults: the real clock (-1) and error-level echo. The segment stays mapped
    // and is only zeroed.
    c.fake_time_ns = -1;
    c.msg_level = RTAPI_MSG_ERR;
    segment_reset();
    extras_reset();
}

} // namespace standin
