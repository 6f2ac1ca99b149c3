// The runtime compatibility layer: the configuration file "rtapi.ini", small
// files read and written on the host's behalf, ELF section reading and module
// tags. Compiled into every module (no exceptions, no RTTI, no libstdc++:
// only libc, malloc included) and into the programs that carry it.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "build_constants.h"
#include "frame/platform_api.h"
#include "frame/rtapi_compat.h"

namespace {

constexpr size_t text_size = 4096; // paths, formatted texts, configuration values
constexpr size_t error_size = 200; // the text of a system error

// The configuration file, opened on first need and kept for the process.
FILE *config_stream;

// strerror_r comes in two flavours; both end up as a text.
[[maybe_unused]] const char *error_pick(int r, const char *buf) { return r == 0 ? buf : "Unknown error"; }
[[maybe_unused]] const char *error_pick(const char *r, const char *) { return r; }
const char *error_text(int e, char *buf) { return error_pick(strerror_r(e, buf, error_size), buf); }

// Little-endian fields of an ELF file, read byte by byte (no alignment needed).
uint64_t le(const unsigned char *p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// What get_elf_section found, beside its result.
enum class elf_outcome { unreadable, read };

// The section walk over a mapped file of `size` bytes. Every offset and length
// taken from the file is checked against the file before it is used, so a
// short, truncated or corrupt file gives -1 and nothing outside the mapping
// is read.
int walk_sections(const char *path, const char *name, void **dest, const unsigned char *file, uint64_t size,
                  elf_outcome *outcome) {
    auto inside = [size](uint64_t off, uint64_t len) { return off <= size && len <= size - off; };
    char err[error_size];
    if (size < 5) return -1;
    int elf_class = file[4];
    uint64_t table, entry_size, name_at, off_at, size_at, field;
    unsigned count, names_index;
    if (elf_class == 1) {
        if (size < 52) return -1;
        table = le(file + 32, 4);
        count = static_cast<unsigned>(le(file + 48, 2));
        names_index = static_cast<unsigned>(le(file + 50, 2));
        entry_size = 40, name_at = 0, off_at = 16, size_at = 20, field = 4;
    } else if (elf_class == 2) {
        if (size < 64) return -1;
        table = le(file + 40, 8);
        count = static_cast<unsigned>(le(file + 60, 2));
        names_index = static_cast<unsigned>(le(file + 62, 2));
        entry_size = 64, name_at = 0, off_at = 24, size_at = 32, field = 8;
    } else {
        fprintf(stderr, "%s: Unknown ELF class %d\n", path, elf_class);
        return -1;
    }
    if (!inside(table, count * entry_size) || names_index >= count) return -1;
    const unsigned char *names_entry = file + table + names_index * entry_size;
    uint64_t names_off = le(names_entry + off_at, static_cast<int>(field));
    uint64_t names_size = le(names_entry + size_at, static_cast<int>(field));
    if (!inside(names_off, names_size)) return -1;
    const char *names = reinterpret_cast<const char *>(file + names_off);
    const size_t wanted = strlen(name);

    int result = -1;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char *entry = file + table + i * entry_size;
        uint64_t name_off = le(entry + name_at, 4);
        if (name_off >= names_size) return -1;
        if (wanted >= names_size - name_off || memcmp(names + name_off, name, wanted) != 0 ||
            names[name_off + wanted] != '\0')
            continue;
        uint64_t sect_off = le(entry + off_at, static_cast<int>(field));
        uint64_t sect_size = le(entry + size_at, static_cast<int>(field));
        if (sect_size > INT_MAX) return -1;
        result = static_cast<int>(sect_size);
        if (sect_size != 0 && dest) {
            if (!inside(sect_off, sect_size)) return -1;
            void *copy = malloc(sect_size);
            if (!copy) {
                rtapi_print_msg(RTAPI_MSG_ERR, "get_elf_section(%s, %s) malloc:  %s", path, name,
                                error_text(errno, err));
                return -1;
            }
            memcpy(copy, file + sect_off, sect_size);
            *dest = copy;
            break;
        }
    }
    *outcome = elf_outcome::read;
    return result;
}

int read_section(const char *path, const char *name, void **dest, elf_outcome *outcome) {
    char err[error_size];
    *outcome = elf_outcome::unreadable;
    struct stat st;
    if (stat(path, &st) < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "get_elf_section(%s, %s) stat:  %s", path, name, error_text(errno, err));
        return -1;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "get_elf_section(%s, %s) open:  %s", path, name, error_text(errno, err));
        return -1;
    }
    // The size of the file actually opened: the path may have changed since.
    void *map = MAP_FAILED;
    if (fstat(fd, &st) == 0) {
        if (static_cast<uint64_t>(st.st_size) > SIZE_MAX)
            errno = EFBIG;
        else
            map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    if (map == MAP_FAILED) {
        rtapi_print_msg(RTAPI_MSG_ERR, "get_elf_section(%s, %s) mmap:  %s", path, name, error_text(errno, err));
        close(fd);
        return -1;
    }
    int result = walk_sections(path, name, dest, static_cast<const unsigned char *>(map),
                               static_cast<uint64_t>(st.st_size), outcome);
    munmap(map, static_cast<size_t>(st.st_size));
    close(fd);
    return result;
}

// The tag array of a section copy of `n` bytes (none when n < 0): the array,
// then the texts with one NUL more, so that a section whose last byte is not
// NUL still ends inside the block; one free releases all. The copy is freed.
const char **tag_array(const char *path, void *section, int n) {
    if (n < 0) return nullptr;
    const size_t size = section ? static_cast<size_t>(n) : 0;
    const char *src = static_cast<const char *>(section);
    size_t count = 0;
    for (size_t at = 0; at < size; at += strnlen(src + at, size - at) + 1) ++count;
    void *block = malloc((count + 1) * sizeof(char *) + size + 1);
    if (!block) {
        char err[error_size];
        rtapi_print_msg(RTAPI_MSG_ERR, "get_caps(%s) malloc:  %s", path, error_text(errno, err));
        free(section);
        return nullptr;
    }
    const char **tags = static_cast<const char **>(block);
    char *texts = reinterpret_cast<char *>(tags + count + 1);
    if (size) memcpy(texts, src, size);
    texts[size] = '\0';
    free(section);
    size_t i = 0;
    for (size_t at = 0; at < size; at += strlen(texts + at) + 1) tags[i++] = texts + at;
    tags[i] = nullptr;
    return tags;
}

// The tag texts of a module file; `outcome` tells an unreadable file from
// one without tags.
const char **caps_of(const char *path, elf_outcome *outcome) {
    void *section = nullptr;
    int n = read_section(path, ".rtapi_tags", &section, outcome);
    return tag_array(path, section, n);
}

// A malloc'ed copy of the value of tag `name` (compared without case), or
// none; the walk ends at the first empty text. The array is freed.
char *cap_value(const char **tags, const char *name) {
    const size_t n = strlen(name);
    char *value = nullptr;
    for (const char **t = tags; *t && **t; ++t) {
        if (strncasecmp(*t, name, n) == 0 && (*t)[n] == '=') {
            value = strdup(*t + n + 1);
            break;
        }
    }
    free(tags);
    return value;
}

// The OR of the numbers of the "HAL=" tags before the first empty text. The
// array is freed.
int hal_tag_bits(const char **tags) {
    int result = 0;
    for (const char **t = tags; *t && **t; ++t)
        if (strncmp(*t, "HAL=", 4) == 0) result |= static_cast<int>(strtol(*t + 4, nullptr, 10));
    free(tags);
    return result;
}

} // namespace

extern "C" {

void check_rtapi_config_open(void) {
    const char *env = secure_getenv("RTAPI_INI");
    if (config_stream) return;
    char path[text_size];
    snprintf(path, sizeof path, "%s/rtapi.ini", orvane_hal_config_directory);
    const char *file = env ? env : path;
    config_stream = fopen(file, "re"); // close-on-exec
    if (config_stream) return;
    fprintf(stderr, "Could not open ini file '%s'\n", file);
    exit(-1);
}

const char *get_rtapi_param(const char *key) {
    check_rtapi_config_open();
    return iniFind(config_stream, key, "global");
}

int get_rtapi_config(char *buf, const char *key, int size) {
    if (size < 1) return -1; // no room even for the NUL
    const char *value = get_rtapi_param(key);
    if (!value) {
        buf[0] = '\0';
        return -1;
    }
    size_t n = strnlen(value, static_cast<size_t>(size) - 1);
    memcpy(buf, value, n);
    buf[n] = '\0';
    return 0;
}

int rtapi_fs_write(const char *path, const char *format, ...) {
    if (strnlen(path, text_size) >= text_size) return -ENAMETOOLONG;
    int fd = open(path, O_WRONLY | O_CLOEXEC); // an existing file only: no creation, no truncation
    if (fd < 0) return -2;
    char buf[text_size];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) n = 0;
    if (n > static_cast<int>(sizeof buf) - 1) n = sizeof buf - 1;
    int r = static_cast<int>(write(fd, buf, static_cast<size_t>(n)));
    close(fd);
    return r;
}

int rtapi_fs_read(char *buf, const size_t maxlen, const char *format, ...) {
    if (maxlen < 1) return -EINVAL;
    char path[text_size];
    va_list ap;
    va_start(ap, format);
    int len = vsnprintf(path, sizeof path, format, ap);
    va_end(ap);
    if (len < 0) return -EINVAL;
    if (static_cast<size_t>(len) >= sizeof path) return -ENAMETOOLONG; // never open a cut path
    if (path[0] == '\0') return -EINVAL;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    ssize_t n = read(fd, buf, maxlen - 1);
    int err = errno;
    close(fd);
    if (n < 0) return -err;
    buf[n] = '\0';
    char *nl = strchr(buf, '\n');
    if (nl) *nl = '\0';
    return static_cast<int>(strlen(buf));
}

int get_elf_section(const char *path, const char *name, void **dest) {
    elf_outcome outcome;
    return read_section(path, name, dest, &outcome);
}

const char **get_caps(const char *path) {
    elf_outcome outcome;
    return caps_of(path, &outcome);
}

char *get_cap(const char *path, const char *name) {
    if (!path || !name) return nullptr;
    const char **tags = get_caps(path);
    return tags ? cap_value(tags, name) : nullptr;
}

int rtapi_get_tags(const char *mod_name) {
    if (!mod_name || strchr(mod_name, '/')) return -1; // a module name, never a path
    char dir[text_size];
    if (get_rtapi_config(dir, "RTLIB_DIR", sizeof dir) != 0) {
        char err[error_size];
        rtapi_print_msg(RTAPI_MSG_ERR, "rtapi_compat:  Can't get RTLIB_DIR:  %s", error_text(errno, err));
        return -1;
    }
    char path[text_size];
    int n = snprintf(path, sizeof path, "%s/mod%s.so", dir, mod_name);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) return -1;
    elf_outcome outcome;
    const char **tags = caps_of(path, &outcome);
    if (!tags) return outcome == elf_outcome::read ? 0 : -1; // a file without tags has none
    return hal_tag_bits(tags);
}

} // extern "C"
