/* Shared-memory segments through the shared-memory kernel driver or POSIX
 * shared memory. The library keeps no state besides `shmdrv_loaded` and the
 * page size. */
#define _GNU_SOURCE
#include "shared_segment_access.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* The build stops if padding or a changed field makes the record anything but 40 bytes. */
_Static_assert(sizeof(shmdrv_request) == 40, "ten 32-bit words");

/* Read and written through the global offset table, so that a program's own
 * definition takes the place of this one. */
int shmdrv_loaded;

/* Zero until shm_common_init or the first page() call stores sysconf's answer; shm_common_detach
   rounds sizes up to it. */
static int page_size;

/* The page size, fetched on first need when shm_common_init has not run. */
static size_t page(void) {
    /* A sysconf result of -1 leaves page_size non-positive, so a later call asks again. */
    if (page_size <= 0) page_size = (int)sysconf(_SC_PAGESIZE);
    return (size_t)page_size;
}

/* Stores the page size and picks the back end: the driver if its device node exists at this
   moment, else POSIX objects. Always returns 0. */
int shm_common_init(void) {
    page_size = (int)sysconf(_SC_PAGESIZE);
    shmdrv_loaded = shmdrv_available();
    return 0;
}

/* Only tests that the node exists; its permissions are not checked here. */
int shmdrv_available(void) {
    struct stat st;
    return stat(SHMDRV_DEVICE, &st) == 0;
}

/* Returns an open descriptor or a negative value: -errno when the node is missing, -1 when it
   stays inaccessible. If the first open fails but the node exists, it waits for access before
   opening again. */
int shmdrv_driver_fd(void) {
    int fd = open(SHMDRV_DEVICE, O_RDWR | O_CLOEXEC);
    if (fd >= 0) return fd;
    struct stat st;
    if (stat(SHMDRV_DEVICE, &st) < 0) {
        int err = errno;
        fprintf(stderr, "shmdrv_driver_fd: error opening %s : %s\n", SHMDRV_DEVICE, strerror(err));
        return -err;
    }
    /* The node exists, but its permissions are set by a device rule after it
     * is made: wait for them a little. */
    for (int waits = 0; access(SHMDRV_DEVICE, R_OK | W_OK) != 0; ++waits) {
        /* The check runs after 0 to 11 pauses of 0.3 s, so the wait gives up after about 3.3
           seconds without access. */
        if (waits == 11) {
            fprintf(stderr, "shmdrv_driver_fd: cant access %s - permission denied; shmdrv.rules not installed?\n",
                    SHMDRV_DEVICE);
            return -1;
        }
        struct timespec pause = {0, 300000000};
        nanosleep(&pause, NULL);
    }
    /* Access is granted by now; a failure of this open returns open's own -1, not -errno. */
    return open(SHMDRV_DEVICE, O_RDWR | O_CLOEXEC);
}

/* The driver node is a character device, so a regular file or a closed descriptor is refused with
   -2 before any ioctl. */
static int is_driver(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

/* Fills sm from the driver for sm->key; the result is ioctl's, -1 with errno on failure. */
int shmdrv_status(shmdrv_request *sm) {
    if (!is_driver(sm->fd)) return -2;
    return ioctl(sm->fd, SHMDRV_IOC_STATUS, sm);
}

int shmdrv_create(shmdrv_request *sm) {
    if (!is_driver(sm->fd)) return -2;
    return ioctl(sm->fd, SHMDRV_IOC_CREATE, sm);
}

/* Asks the driver to attach, then maps sm->size bytes of the device shared and locked in memory. A
   nonzero ioctl result is passed on as it is; a failed mmap gives -errno. */
int shmdrv_attach(shmdrv_request *sm, void **shmptr) {
    if (!is_driver(sm->fd)) return -2;
    int r = ioctl(sm->fd, SHMDRV_IOC_ATTACH, sm);
    if (r != 0) return r;
    void *p = mmap(NULL, sm->size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_LOCKED, sm->fd, 0);
    if (p == MAP_FAILED) return -errno;
    *shmptr = p;
    return 0;
}

/* Unmaps sm->size bytes at shmptr; the driver descriptor in sm is left as it is. */
int shmdrv_detach(shmdrv_request *sm, void *shmptr) {
    int r = munmap(shmptr, sm->size);
    if (r != 0) perror("munmap");
    return r;
}

/* Opens its own driver descriptor for the request and closes it afterwards; a failed open returns
   its negative code. */
int shmdrv_gc(void) {
    int fd = shmdrv_driver_fd();
    if (fd < 0) return fd;
    int r = ioctl(fd, SHMDRV_IOC_GC, 0);
    close(fd);
    return r;
}

/* Prints the key in decimal and hex, then the other fields one per line; only the first line
   carries tag. */
void shmdrv_print_status(shmdrv_request *sm, const char *tag) {
    printf("%skey = %d (0x%x)\n", tag, sm->key, (unsigned)sm->key);
    printf("id = %d\n", sm->id);
    printf("size = %zu\n", (size_t)sm->size);
    printf("act_size = %zu\n", (size_t)sm->act_size);
    printf("n_uattach = %d\n", sm->n_uattach);
    printf("n_kattach = %d\n", sm->n_kattach);
    printf("creator = %d \n", sm->creator);
    printf("flags = %d/0x%x\n", sm->flags, (unsigned)sm->flags);
}

/* Opens the driver and asks the status of key, then either creates the segment (only with create
   and a nonzero size) or checks that the existing one is at least the asked size, and maps it. The
   descriptor is closed on every path once opened; the mapping stays. Returns 1 created, 0
   existing, negative on failure. */
static int driver_new(unsigned key, int *size, void **shmptr, int create) {
    shmdrv_request sm;
    memset(&sm, 0, sizeof sm);
    sm.fd = shmdrv_driver_fd();
    if (sm.fd < 0) return sm.fd;
    sm.key = (int32_t)key;
    const uint32_t asked = size ? (uint32_t)*size : 0;
    sm.size = asked;
    sm.flags = 0;
    int result = 0;
    /* A failing status means no segment with this key; without create the answer is -2, and with a
       zero size -EINVAL. */
    if (shmdrv_status(&sm) < 0) {
        int r = -2;
        if (create) r = asked == 0 ? -EINVAL : shmdrv_create(&sm);
        if (r < 0) {
            close(sm.fd);
            return r;
        }
        result = 1;
    } else if (asked > sm.size) {
        close(sm.fd); /* the existing segment is smaller than the caller expects */
        return -EINVAL;
    }
    /* sm.size now holds the size reported by status or create, and that many bytes are mapped. */
    int r = shmdrv_attach(&sm, shmptr);
    if (r != 0) {
        close(sm.fd);
        return r < 0 ? r : -EIO;
    }
    /* A caller that passed 0 learns the segment's actual size. */
    if (size && *size == 0) *size = (int)sm.size;
    close(sm.fd);
    return result;
}

/* For instance 2 and key 0x1234 the name is "/hal-2-00001234"; the key always takes eight hex
   digits. */
static void posix_name(char *buf, size_t n, int instance, unsigned key) {
    snprintf(buf, n, "/hal-%d-%8.8x", instance, key);
}

static int posix_new(unsigned key, int *size, int instance, void **shmptr, int create) {
    size_t length = size && *size ? (size_t)*size : 0;
    char name[64];
    posix_name(name, sizeof name, instance, key);
    int result = 0;
    int fd = -1;
    if (create && length > 0) {
        /* O_EXCL makes an existing object fail here, so the plain open below takes over and the
           result is 0 rather than 1. */
        fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
        if (fd >= 0) {
            /* The mode is set on the object itself: the process umask stays. */
            if (fchmod(fd, 0660) < 0) perror("fchmod");
            /* Ownership goes to the real user and group; the owner check below compares against
               the real user id. */
            if (fchown(fd, getuid(), getgid()) < 0) perror("fchown");
            /* A failed resize removes the object just made, so no zero-sized object stays behind. */
            if (ftruncate(fd, (off_t)length) < 0) {
                int err = errno;
                perror("ftruncate");
                shm_unlink(name);
                close(fd);
                return -err;
            }
            result = 1;
        }
    }
    if (fd < 0) {
        fd = shm_open(name, O_RDWR | O_CLOEXEC, 0660);
        if (fd < 0) {
            int err = errno;
            /* asked to create without a size: nothing to create */
            return create && length == 0 && err == ENOENT ? -EINVAL : -err;
        }
        struct stat st;
        if (fstat(fd, &st) < 0) {
            int err = errno;
            perror("fstat");
            close(fd);
            return -err;
        }
        /* Only a segment of this user that others cannot open is trusted. */
        if (st.st_uid != getuid() || (st.st_mode & S_IRWXO) != 0) {
            close(fd);
            return -EPERM;
        }
        /* The size must fit in an int for *size and cover the asked length: asking 4096 bytes of a
           2048-byte object gives -EINVAL. */
        if (st.st_size > INT_MAX || (uint64_t)st.st_size < length) {
            close(fd);
            return -EINVAL;
        }
        /* Asked with 0, the whole existing object is mapped. */
        if (length == 0) length = (size_t)st.st_size;
    }
    void *p = mmap(NULL, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        int err = errno;
        perror("shm_common_new:mmap");
        close(fd);
        return -err;
    }
    *shmptr = p;
    /* The mapped length goes back to the caller; the mapping outlives the closed descriptor. */
    if (size) *size = (int)length;
    close(fd);
    return result;
}

/* A negative *size is refused before either back end runs; shmdrv_loaded is read afresh at each
   call. */
int shm_common_new(unsigned key, int *size, int instance, void **shmptr, int create) {
    if (size && *size < 0) return -EINVAL;
    return shmdrv_loaded ? driver_new(key, size, shmptr, create) : posix_new(key, size, instance, shmptr, create);
}

int shm_common_detach(int size, void *shmptr) {
    if (size < 0) return -EINVAL;
    size_t ps = page();
    /* Rounds up to whole pages, as mmap mapped them: 5000 bytes with 4096-byte pages unmaps 8192. */
    if (munmap(shmptr, ((size_t)size + ps - 1) / ps * ps) < 0) return -errno;
    return 0;
}

/* Checks without mapping anything; any failure to reach the driver or open the object counts as
   absent. */
int shm_common_exists(unsigned key) {
    if (shmdrv_loaded) {
        shmdrv_request sm;
        memset(&sm, 0, sizeof sm);
        sm.fd = shmdrv_driver_fd();
        if (sm.fd < 0) return 0;
        sm.key = (int32_t)key;
        sm.flags = 0;
        int r = shmdrv_status(&sm);
        close(sm.fd);
        return r >= 0;
    }
    char name[64];
    /* The instance is taken from the key's top byte, so an object is found only if it was created
       with that instance. */
    posix_name(name, sizeof name, (int)(key >> 24), key);
    int fd = shm_open(name, O_RDWR | O_CLOEXEC, 0660);
    if (fd < 0) return 0;
    close(fd);
    return 1;
}

/* Returns shm_unlink's result, 0 or -1 with errno; with the driver nothing is removed and 0 is
   returned. */
int shm_common_unlink(unsigned key) {
    if (shmdrv_loaded) return 0; /* the driver's garbage collection removes its segments */
    char name[64];
    posix_name(name, sizeof name, (int)(key >> 24), key);
    return shm_unlink(name);
}
