/* Named shared-memory segments identified by a 32-bit key, kept either by the
 * shared-memory kernel driver ("/dev/shmdrv") or as POSIX shared-memory
 * objects ("/hal-<instance>-<key>"). `shmdrv_loaded` chooses the back end; a
 * program may define its own `shmdrv_loaded`, which the library then uses. */
#ifndef SHARED_SEGMENT_ACCESS_H
#define SHARED_SEGMENT_ACCESS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The record passed with every driver request: ten 32-bit words. */
typedef struct shmdrv_request {
    int32_t fd;         /* descriptor of the opened driver device */
    int32_t key;        /* segment key */
    uint32_t size;      /* asked for on create, reported on status and create; mapped on attach */
    uint32_t act_size;  /* size as held by the driver */
    uint32_t reserved;  /* not read or written by the library */
    int32_t flags;      /* the library sends 0 */
    int32_t id;         /* the driver's segment id */
    int32_t n_kattach;  /* kernel-side attachments */
    int32_t n_uattach;  /* user-side attachments */
    int32_t creator;    /* creator recorded by the driver */
} shmdrv_request;

#define SHMDRV_DEVICE "/dev/shmdrv"
/* Driver requests: read-write requests of type 'r' carrying the record, and
 * garbage collection without data. */
#define SHMDRV_IOC_STATUS 0xC0287201u
#define SHMDRV_IOC_CREATE 0xC0287202u
#define SHMDRV_IOC_ATTACH 0xC0287203u
#define SHMDRV_IOC_GC 0x7204u

extern int shmdrv_loaded;

int shm_common_init(void);
int shmdrv_available(void);
int shmdrv_driver_fd(void);
int shmdrv_status(shmdrv_request *sm);
int shmdrv_create(shmdrv_request *sm);
int shmdrv_attach(shmdrv_request *sm, void **shmptr);
int shmdrv_detach(shmdrv_request *sm, void *shmptr);
int shmdrv_gc(void);
void shmdrv_print_status(shmdrv_request *sm, const char *tag);

/* 1 created, 0 attached an existing segment, negative on failure. `size` may
 * be null; a size of 0 asks for the existing segment's size. */
int shm_common_new(unsigned key, int *size, int instance, void **shmptr, int create);
int shm_common_detach(int size, void *shmptr);
int shm_common_exists(unsigned key);
int shm_common_unlink(unsigned key);

#ifdef __cplusplus
}
#endif

#endif
