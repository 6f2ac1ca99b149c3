/* Test-only preload library: sends the UIO paths that uio_poke opens
 * ("/sys/class/uio/..." and "/dev/uio...") into a made-up tree under the
 * directory named by UIO_FAKE_ROOT, so the installed program can be run
 * against name files and a regular file standing in for the device. Every
 * other path is opened as given. */
#define _GNU_SOURCE
/* The program may be built with 64-bit file offsets (open is then open64):
 * this library defines both names itself. */
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int (*open_fn)(const char *, int, ...);

static const char *redirect(const char *path, char *buf, size_t size) {
    const char *root = getenv("UIO_FAKE_ROOT");
    if (!root || !path) return path;
    if (strncmp(path, "/sys/class/uio/", 15) != 0 && strncmp(path, "/dev/uio", 8) != 0) return path;
    if ((size_t)snprintf(buf, size, "%s%s", root, path) >= size) return path;
    return buf;
}

static int forward(const char *name, const char *path, int flags, mode_t mode) {
    char buf[4096];
    open_fn real = (open_fn)dlsym(RTLD_NEXT, name);
    return real(redirect(path, buf, sizeof buf), flags, mode);
}

static mode_t mode_of(int flags, va_list ap) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char *path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = mode_of(flags, ap);
    va_end(ap);
    return forward("open", path, flags, mode);
}

int open64(const char *path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = mode_of(flags, ap);
    va_end(ap);
    return forward("open64", path, flags, mode);
}

/* What a fortified build calls in place of open. */
int __open_2(const char *path, int flags) { return forward("open", path, flags, 0); }
int __open64_2(const char *path, int flags) { return forward("open64", path, flags, 0); }
