/* A stand-in for the shared-memory kernel driver's device "/dev/shmdrv", for
 * tests. Linked into a test program, it takes the place of the C library's
 * open, stat, access, ioctl, mmap, close and nanosleep; every call that is
 * not about the device goes on to the C library.
 *
 * The device exists while SHMDRV_STANDIN_DIR names a directory; each segment
 * is a file "seg-<key>" there, so several processes see the same segments.
 * SHMDRV_STANDIN_DENY=<n> makes the first n permission tests (access) fail,
 * and open fail until one succeeded, as while the device rule has not yet set
 * the node's permissions. SHMDRV_STANDIN_ATTACH_RESULT=<n> makes every attach
 * request answer n without attaching. Pauses of 300 ms are counted and
 * skipped. The garbage-collection request removes every segment (mappings
 * stay valid). */
#define _GNU_SOURCE
#include "shmdrv_standin.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "shared_segment_access.h"

#define MAX_FD 1024

static int denied;          /* permission tests failed so far */
static int pauses;          /* 300 ms pauses asked for */
static int last_map_flags;  /* flags of the last mapping of the device */
static char device_fd[MAX_FD];
static int attached_key[MAX_FD];
static char attached[MAX_FD];

void shmdrv_standin_reset(void) {
    denied = 0;
    pauses = 0;
    last_map_flags = 0;
}
int shmdrv_standin_pauses(void) { return pauses; }
int shmdrv_standin_map_flags(void) { return last_map_flags; }

static const char *dir(void) { return getenv("SHMDRV_STANDIN_DIR"); }
static int is_device(const char *path) { return dir() && path && strcmp(path, SHMDRV_DEVICE) == 0; }
static int env_int(const char *name, int fallback) {
    const char *v = getenv(name);
    return v ? atoi(v) : fallback;
}
static int deny_more(void) { return denied < env_int("SHMDRV_STANDIN_DENY", 0); }

static void segment_path(char *buf, size_t n, int key) { snprintf(buf, n, "%s/seg-%08x", dir(), (unsigned)key); }

int access(const char *path, int mode) {
    if (!is_device(path)) return faccessat(AT_FDCWD, path, mode, 0);
    if (deny_more()) {
        ++denied;
        errno = EACCES;
        return -1;
    }
    return 0;
}

int stat(const char *path, struct stat *buf) {
    if (!is_device(path)) return fstatat(AT_FDCWD, path, buf, 0);
    memset(buf, 0, sizeof *buf);
    buf->st_mode = S_IFCHR | 0660;
    return 0;
}

int open(const char *path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (!is_device(path)) return openat(AT_FDCWD, path, flags, mode);
    if (deny_more()) {
        errno = EACCES;
        return -1;
    }
    /* A real character device stands for the driver's node. */
    int fd = openat(AT_FDCWD, "/dev/null", O_RDWR | (flags & O_CLOEXEC));
    if (fd < 0) return fd;
    if (fd >= MAX_FD) {
        syscall(SYS_close, fd);
        errno = EMFILE;
        return -1;
    }
    device_fd[fd] = 1;
    attached[fd] = 0;
    return fd;
}

int close(int fd) {
    if (fd >= 0 && fd < MAX_FD) device_fd[fd] = attached[fd] = 0;
    return (int)syscall(SYS_close, fd);
}

static int fill(shmdrv_request *sm, const char *path) {
    struct stat st;
    if (fstatat(AT_FDCWD, path, &st, 0) < 0) return -1;
    sm->size = sm->act_size = (uint32_t)st.st_size;
    sm->id = sm->key;
    sm->n_uattach = 0;
    sm->n_kattach = 0;
    sm->creator = 1;
    return 0;
}

static int request(int fd, unsigned long req, void *arg) {
    char path[4096];
    shmdrv_request *sm = arg;
    switch (req) {
    case SHMDRV_IOC_STATUS:
        segment_path(path, sizeof path, sm->key);
        return fill(sm, path);
    case SHMDRV_IOC_CREATE: {
        segment_path(path, sizeof path, sm->key);
        int f = openat(AT_FDCWD, path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (f < 0) return -1;
        int r = ftruncate(f, sm->size);
        syscall(SYS_close, f);
        return r < 0 ? -1 : fill(sm, path);
    }
    case SHMDRV_IOC_ATTACH: {
        int answer = env_int("SHMDRV_STANDIN_ATTACH_RESULT", 0);
        if (answer != 0) return answer;
        segment_path(path, sizeof path, sm->key);
        if (fill(sm, path) < 0) return -1;
        attached[fd] = 1;
        attached_key[fd] = sm->key;
        return 0;
    }
    case SHMDRV_IOC_GC: {
        DIR *d = opendir(dir());
        if (!d) return -1;
        for (struct dirent *e; (e = readdir(d));)
            if (strncmp(e->d_name, "seg-", 4) == 0) unlinkat(dirfd(d), e->d_name, 0);
        closedir(d);
        return 0;
    }
    }
    errno = ENOTTY;
    return -1;
}

int ioctl(int fd, unsigned long req, ...) {
    va_list ap;
    va_start(ap, req);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (fd >= 0 && fd < MAX_FD && device_fd[fd]) return request(fd, req, arg);
    return (int)syscall(SYS_ioctl, fd, req, arg);
}

typedef void *(*map_fn)(void *, size_t, int, int, int, off_t);

void *mmap(void *addr, size_t len, int prot, int flags, int fd, off_t off) {
    /* With 64-bit file offsets on a 32-bit system the C library's name is mmap64. */
    static map_fn real;
    if (!real) real = (map_fn)dlsym(RTLD_NEXT, sizeof(off_t) > sizeof(long) ? "mmap64" : "mmap");
    if (fd < 0 || fd >= MAX_FD || !device_fd[fd]) return real(addr, len, prot, flags, fd, off);
    if (!attached[fd]) {
        errno = ENODEV;
        return MAP_FAILED;
    }
    last_map_flags = flags;
    char path[4096];
    segment_path(path, sizeof path, attached_key[fd]);
    int f = openat(AT_FDCWD, path, O_RDWR | O_CLOEXEC);
    if (f < 0) return MAP_FAILED;
    /* Locking needs a memory-lock allowance that a test machine may not give. */
    void *p = real(addr, len, prot, flags & ~MAP_LOCKED, f, off);
    syscall(SYS_close, f);
    return p;
}

int nanosleep(const struct timespec *req, struct timespec *rem) {
    if (req->tv_sec == 0 && req->tv_nsec == 300000000) {
        ++pauses;
        return 0;
    }
    int r = clock_nanosleep(CLOCK_REALTIME, 0, req, rem);
    if (r != 0) {
        errno = r;
        return -1;
    }
    return 0;
}
