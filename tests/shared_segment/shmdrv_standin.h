/* Controls of the driver stand-in (see shmdrv_standin.c). */
#ifndef SHMDRV_STANDIN_H
#define SHMDRV_STANDIN_H
#ifdef __cplusplus
extern "C" {
#endif
/* Forgets the permission tests and pauses seen so far. */
void shmdrv_standin_reset(void);
/* 300 ms pauses asked for since the last reset. */
int shmdrv_standin_pauses(void);
/* mmap flags of the last mapping of the device. */
int shmdrv_standin_map_flags(void);
#ifdef __cplusplus
}
#endif
#endif
