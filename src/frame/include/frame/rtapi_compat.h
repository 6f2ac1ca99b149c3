/* The runtime compatibility layer: configuration lookup in "rtapi.ini",
 * small-file access on the host's behalf, ELF section reading and module
 * tags. Every module carries a copy (and exports only rtapi_fs_read and
 * rtapi_fs_write); programs that carry it export all nine calls. */
#ifndef FRAME_RTAPI_COMPAT_H
#define FRAME_RTAPI_COMPAT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the configuration file on first need; ends the process when it
 * cannot be opened. */
void check_rtapi_config_open(void);
/* Value of `key` in section "global" (owned by the ini library), or null. */
const char *get_rtapi_param(const char *key);
/* Copies the value of `key` into `buf` (at most size - 1 characters and a
 * NUL): 0, or -1 with `buf` made empty. */
int get_rtapi_config(char *buf, const char *key, int size);

int rtapi_fs_write(const char *path, const char *format, ...) __attribute__((format(printf, 2, 3)));
int rtapi_fs_read(char *buf, const size_t maxlen, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

/* Size of section `name` of the ELF file at `path`, with a malloc'ed copy of
 * its bytes stored through `dest` (when given and the size is not 0), or -1. */
int get_elf_section(const char *path, const char *name, void **dest);
/* The texts of the file's ".rtapi_tags" section, ending with a null pointer.
 * One malloc'ed block holds the array and the texts: free the array only. */
const char **get_caps(const char *path);
/* malloc'ed copy of the value of tag `name` ("name=value", name compared
 * without case), or null. */
char *get_cap(const char *path, const char *name);
/* OR of the numbers of the module's "HAL=" tags, or -1. */
int rtapi_get_tags(const char *mod_name);

#ifdef __cplusplus
}
#endif

#endif
