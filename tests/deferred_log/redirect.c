/* Interposers for connect() and open(); see redirect.h. */
/* Plain names for open() and open64() here: a 32-bit build with 64-bit file
 * offsets would otherwise turn open() into a second open64(). */
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#define _GNU_SOURCE
#include "redirect.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>

/* Zero-initialised at start; the tests set logger, console and connect_lies, and the interposers
   below update the counters. */
struct redirect_state redirect;

int connect(int fd, const struct sockaddr *address, socklen_t length) {
    static int (*next)(int, const struct sockaddr *, socklen_t);
    /* The real connect is looked up once through RTLD_NEXT and cached for later calls. */
    if (!next) next = (int (*)(int, const struct sockaddr *, socklen_t))dlsym(RTLD_NEXT, "connect");
    const struct sockaddr_un *un = (const struct sockaddr_un *)address;
    /* Only AF_UNIX addresses long enough to hold a path, and whose path is exactly "/dev/log", are
       counted and redirected. */
    if (address && address->sa_family == AF_UNIX && length > offsetof(struct sockaddr_un, sun_path) &&
        strncmp(un->sun_path, "/dev/log", sizeof un->sun_path) == 0) {
        ++redirect.logger_connects;
        /* Success is reported while the descriptor stays unconnected. */
        if (redirect.connect_lies) return 0;
        if (redirect.logger) {
            struct sockaddr_un moved = *un;
            strncpy(moved.sun_path, redirect.logger, sizeof moved.sun_path - 1);
            /* The full struct size is passed, since the substitute path may be longer than the
               caller's length covered. */
            return next(fd, (const struct sockaddr *)&moved, sizeof moved);
        }
    }
    return next(fd, address, length);
}

static int open_with(const char *name, const char *path, int flags, mode_t mode) {
    /* Looked up by name on each call, so open and open64 each reach their own real function. */
    int (*next)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, name);
    if (strcmp(path, "/dev/console") == 0) {
        ++redirect.console_opens;
        /* Flags are kept before the path is swapped, for the last console open. */
        redirect.console_flags = flags;
        if (redirect.console) path = redirect.console;
    }
    return next(path, flags, mode);
}

static mode_t mode_argument(int flags, va_list ap) {
    /* The mode argument exists only with O_CREAT or O_TMPFILE, so it is read only then. */
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char *path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = mode_argument(flags, ap);
    va_end(ap);
    return open_with("open", path, flags, mode);
}

/* 32-bit programs built with 64-bit file offsets call this one. */
int open64(const char *path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = mode_argument(flags, ap);
    va_end(ap);
    return open_with("open64", path, flags, mode);
}
