/* Test-only preload library for programs that load soc_pin_bank: it stands
 * files in for the memory device and the CPU description, so the module file
 * users get runs against a fake register page and never touches a device.
 *
 *   /dev/mem        -> $SHIM_DEV_MEM (refused when that is not set)
 *   /proc/cpuinfo   -> $SHIM_CPUINFO (when set)
 *   any other /dev/ path is refused (EACCES)
 *   sysconf(_SC_PAGESIZE) -> $SHIM_PAGE_SIZE (when set)
 *
 * The file standing for /dev/mem is laid out like the device: the register
 * page lies at its physical address. Tests look for dev_redirect_shim_active
 * before they load the module. */
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int dev_redirect_shim_active = 1;

/* The path to open instead of `path`, or null when it is refused. */
static const char *redirect(const char *path) {
    if (!path) return path;
    if (strcmp(path, "/dev/mem") == 0) return getenv("SHIM_DEV_MEM");
    if (strcmp(path, "/proc/cpuinfo") == 0) {
        const char *e = getenv("SHIM_CPUINFO");
        return e ? e : path;
    }
    if (strncmp(path, "/dev/", 5) == 0) return NULL;
    return path;
}

static void *next(const char *name) { return dlsym(RTLD_NEXT, name); }

static mode_t mode_of(int flags, va_list ap) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

#define OPEN_LIKE(fn)                                                                              \
    int fn(const char *path, int flags, ...) {                                                     \
        va_list ap;                                                                                \
        va_start(ap, flags);                                                                       \
        mode_t mode = mode_of(flags, ap);                                                          \
        va_end(ap);                                                                                \
        const char *to = redirect(path);                                                           \
        if (!to) {                                                                                 \
            errno = EACCES;                                                                        \
            return -1;                                                                             \
        }                                                                                          \
        int (*real)(const char *, int, ...) = (int (*)(const char *, int, ...))next(#fn);          \
        return real(to, flags, mode);                                                              \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(fn)                                                                            \
    int fn(int dirfd, const char *path, int flags, ...) {                                          \
        va_list ap;                                                                                \
        va_start(ap, flags);                                                                       \
        mode_t mode = mode_of(flags, ap);                                                          \
        va_end(ap);                                                                                \
        const char *to = redirect(path);                                                           \
        if (!to) {                                                                                 \
            errno = EACCES;                                                                        \
            return -1;                                                                             \
        }                                                                                          \
        int (*real)(int, const char *, int, ...) = (int (*)(int, const char *, int, ...))next(#fn); \
        return real(dirfd, to, flags, mode);                                                       \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

#define FOPEN_LIKE(fn)                                                                             \
    FILE *fn(const char *path, const char *how) {                                                  \
        const char *to = redirect(path);                                                           \
        if (!to) {                                                                                 \
            errno = EACCES;                                                                        \
            return NULL;                                                                           \
        }                                                                                          \
        FILE *(*real)(const char *, const char *) = (FILE * (*)(const char *, const char *)) next(#fn); \
        return real(to, how);                                                                      \
    }
FOPEN_LIKE(fopen)
FOPEN_LIKE(fopen64)

long sysconf(int name) {
    const char *e = getenv("SHIM_PAGE_SIZE");
    if (name == _SC_PAGESIZE && e) return atol(e);
    long (*real)(int) = (long (*)(int))next("sysconf");
    return real(name);
}
