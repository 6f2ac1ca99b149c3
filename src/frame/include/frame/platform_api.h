/* The calls and records that modules and programs use from the HAL core and
 * the RTAPI core, and that the host provides. One header for both sides: the
 * module frame includes it, and so does the stand-in platform that implements
 * it, so there is exactly one place where argument lists and record layouts
 * are written down.
 *
 * Record layouts are given in bytes for the 32-bit target; the static_asserts
 * at the end of this file hold them there. On a 64-bit development host the
 * pointer fields are wider and the offsets after them move, which nothing but
 * the two sides of this header ever observes. */
#ifndef FRAME_PLATFORM_API_H
#define FRAME_PLATFORM_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- value cells ------------------------------------------------------- */
typedef uint8_t hal_bit_t;   /* one byte, 0 or 1 */
typedef double hal_float_t;  /* 64-bit IEEE double */
typedef int32_t hal_s32_t;
typedef uint32_t hal_u32_t;
typedef int64_t hal_s64_t;
typedef uint64_t hal_u64_t;

/* value-type codes carried by shared-memory records */
enum hal_type { HAL_BIT = 1, HAL_FLOAT = 2, HAL_S32 = 3, HAL_U32 = 4, HAL_S64 = 5, HAL_U64 = 6 };

/* pin and parameter directions */
enum hal_pin_dir { HAL_IN = 16, HAL_OUT = 32, HAL_IO = 48 };
enum hal_param_dir { HAL_RO = 64, HAL_RW = 192 };

/* component kinds given to hal_xinit */
enum component_kind { TYPE_RT = 1, TYPE_USER = 2, TYPE_REMOTE = 3 };

/* funct kinds of a funct_export_record */
enum funct_kind { FS_XTHREADFUNC = 1, FS_USERLAND = 2 };

/* Offset of a pin_descriptor from hal_shmem_base; 0 means "no pin". */
typedef uint32_t pin_handle;

/* What the accessors read of the core's pin record. */
typedef struct pin_descriptor {
    uint8_t reserved0[17];
    uint8_t flags;       /* byte 17: bit 6 read barrier wanted, bit 7 write barrier wanted */
    uint8_t reserved1[6];
    uint32_t data_ptr;   /* byte 24: offset of the value cell from hal_shmem_base */
} pin_descriptor;

#define PIN_FLAG_READ_BARRIER 0x40u
#define PIN_FLAG_WRITE_BARRIER 0x80u

/* The calling thread, as far as functs read it. */
typedef struct thread_object {
    uint8_t reserved0[12];
    uint32_t name_ptr;           /* byte 12: offset of the name from global_heap, 0 = no name */
    uint8_t reserved1[8];
    int32_t period;              /* byte 24: period in ns */
    uint8_t reserved2[16];
    pin_handle actual_period;    /* byte 44: handle of the measured-period s32 pin */
} thread_object;

/* The called funct, as far as functs read it. */
typedef struct funct_object {
    uint8_t reserved0[12];
    uint32_t name_ptr;           /* byte 12 */
    uint8_t reserved1[4];
    void *arg;                   /* byte 20: argument given at export */
} funct_object;

/* The read-only record handed to every thread and user funct. */
typedef struct funct_args {
    uint8_t reserved0[24];
    const thread_object *thread; /* byte 24: null outside a thread */
    const funct_object *funct;   /* byte 28 */
    int32_t argc;                /* byte 32: user functs */
    char *const *argv;           /* byte 36: user functs */
} funct_args;

typedef int (*hal_xfunct_t)(void *arg, const funct_args *fa);
typedef int (*hal_ufunct_t)(const funct_args *fa);
typedef void (*hal_legacy_funct_t)(void *arg, long period);

/* Passed by address to hal_export_xfunctf; lives on the caller's stack. */
typedef struct funct_export_record {
    int32_t type;       /* funct_kind */
    union {
        hal_xfunct_t thread;
        hal_ufunct_t user;
    } funct;
    void *arg;
    int32_t uses_fp;
    int32_t reentrant;  /* always 0 */
    int32_t owner_id;
} funct_export_record;

typedef int (*hal_constructor_t)(const int argc, char *const *argv);
typedef int (*hal_destructor_t)(const char *name, void *inst, const int inst_size);

/* ---- HAL core ----------------------------------------------------------- */
extern char *hal_shmem_base;
extern char *global_heap;

int hal_xinit(int type, int userarg1, int userarg2, hal_constructor_t ctor,
              hal_destructor_t dtor, const char *name);
int halg_ready(int use_mutex, int comp_id);
int halg_exit(int use_mutex, int comp_id);
int halg_inst_create(int use_mutex, const char *name, int comp_id, int size, void **inst_data);
char **halg_dupargv(int use_mutex, int argc, char *const *argv);
int halg_free_argv(int use_mutex, char **argv);
void *halg_malloc(int use_mutex, size_t size);

int hal_pin_bit_newf(int dir, hal_bit_t **data_ptr_addr, int owner_id, const char *fmt, ...);
int hal_pin_float_newf(int dir, hal_float_t **data_ptr_addr, int owner_id, const char *fmt, ...);
int hal_pin_s32_newf(int dir, hal_s32_t **data_ptr_addr, int owner_id, const char *fmt, ...);
int hal_pin_u32_newf(int dir, hal_u32_t **data_ptr_addr, int owner_id, const char *fmt, ...);
int hal_pin_s64_newf(int dir, hal_s64_t **data_ptr_addr, int owner_id, const char *fmt, ...);
int hal_pin_u64_newf(int dir, hal_u64_t **data_ptr_addr, int owner_id, const char *fmt, ...);

pin_handle halx_pin_bit_newf(int dir, int owner_id, const char *fmt, ...);
pin_handle halx_pin_float_newf(int dir, int owner_id, const char *fmt, ...);
pin_handle halx_pin_s32_newf(int dir, int owner_id, const char *fmt, ...);
pin_handle halx_pin_u32_newf(int dir, int owner_id, const char *fmt, ...);

pin_handle halxd_pin_bit_newf(int dir, int owner_id, hal_bit_t value, const char *fmt, ...);
pin_handle halxd_pin_float_newf(int dir, int owner_id, hal_float_t value, const char *fmt, ...);
pin_handle halxd_pin_s32_newf(int dir, int owner_id, hal_s32_t value, const char *fmt, ...);
pin_handle halxd_pin_u32_newf(int dir, int owner_id, hal_u32_t value, const char *fmt, ...);

int hal_param_bit_newf(int dir, hal_bit_t *data_addr, int owner_id, const char *fmt, ...);
int hal_param_float_newf(int dir, hal_float_t *data_addr, int owner_id, const char *fmt, ...);
int hal_param_s32_newf(int dir, hal_s32_t *data_addr, int owner_id, const char *fmt, ...);
int hal_param_u32_newf(int dir, hal_u32_t *data_addr, int owner_id, const char *fmt, ...);

int hal_export_xfunctf(const funct_export_record *efa, const char *fmt, ...);
int hal_export_funct(const char *name, hal_legacy_funct_t funct, void *arg, int uses_fp,
                     int reentrant, int owner_id);

int hal_del_funct_from_thread(const char *funct_name, const char *thread_name);
int hal_stop_threads(void);

int *_halerrno_location(void);

void hal_print_msg(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void hal_print_loc(int level, const char *func, int line, const char *topic, const char *fmt, ...)
    __attribute__((format(printf, 5, 6)));

/* ---- RTAPI core --------------------------------------------------------- */
enum msg_level { RTAPI_MSG_NONE = 0, RTAPI_MSG_ERR = 1, RTAPI_MSG_WARN = 2, RTAPI_MSG_INFO = 3,
                 RTAPI_MSG_DBG = 4, RTAPI_MSG_ALL = 5 };

void rtapi_print_msg(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
int rtapi_get_msg_level(void);
int rtapi_set_msg_level(int level);
int rtapi_snprintf(char *buf, unsigned long size, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
int64_t rtapi_get_time(void);
int rtapi_task_self(void);
int rtapi_task_update_stats(void);
int rtapi_shmem_new(int key, int module_id, unsigned long size);
int rtapi_shmem_getptr(int shmem_id, void **ptr);
int rtapi_shmem_delete(int shmem_id, int module_id);

/* ---- threads, exceptions and the RTAPI heap ------------------------------- */

/* Passed by address to hal_create_xthread; cleared to zero before each use,
 * read during the call only. */
typedef struct thread_create_record {
    const char *name;      /* byte 0: the thread's name */
    long period;           /* byte 4: period in ns */
    int32_t uses_fp;       /* byte 8: functs on the thread may use floating point */
    int32_t cpu;           /* byte 12: processor, -1 = the core's choice */
    uint8_t reserved[260]; /* left 0 */
} thread_create_record;

int hal_create_xthread(const thread_create_record *args);

/* Kinds of real-time exception the RTAPI core reports to its handler. */
enum rtapi_exception_type {
    RTAPI_EXC_DEADLINE_MISSED = 1, /* a thread woke too late */
    RTAPI_EXC_OVERRUN = 2,         /* a thread's functs ran past its period */
    RTAPI_EXC_MEMORY_FAULT = 3,    /* a funct touched memory it may not */
    RTAPI_EXC_FPU_FAULT = 4,       /* floating point in a thread without it */
    RTAPI_EXC_SIGNAL = 5,          /* an unexpected signal on a real-time thread */
    RTAPI_EXC_TASK_STOPPED = 6,    /* a thread was stopped */
    RTAPI_EXC_KINDS = 6
};
/* Called by the RTAPI core with the kind, a detail record and the thread's
 * status; returns 0. */
typedef int (*rtapi_exception_handler_t)(int type, void *detail, void *thread_status);
/* Installs a handler; returns the one it replaces. */
rtapi_exception_handler_t rtapi_set_exception(rtapi_exception_handler_t handler);

/* The RTAPI heap: its layout is the core's. */
struct rtapi_heap;
/* Filled by rtapi_heap_status: four 32-bit words. */
typedef struct rtapi_heap_stat {
    uint32_t arena_size;  /* word 0: bytes the heap manages */
    uint32_t total_avail; /* word 1: free bytes */
    uint32_t fragments;   /* word 2: free blocks */
    uint32_t largest;     /* word 3: the largest free block in bytes */
} rtapi_heap_stat;
void *rtapi_malloc(struct rtapi_heap *heap, size_t size);
void rtapi_free(struct rtapi_heap *heap, void *block);
size_t rtapi_heap_status(struct rtapi_heap *heap, rtapi_heap_stat *status);

/* The runtime's global segment; its heap lies at byte 17504. */
extern void *global_data;
#define RTAPI_GLOBAL_HEAP_OFFSET 17504

/* ---- math library (numeric_routines) ------------------------------------ */
double rtapi_sin(double);
double rtapi_cos(double);
double rtapi_sqrt(double);
double rtapi_pow(double, double);
double rtapi_fabs(double);
double rtapi_floor(double);
double rtapi_ceil(double);
double rtapi_fmin(double, double);
double rtapi_fmax(double, double);

/* ---- ini library (settings_reader) ---------------------------------------*/
#include <stdio.h>
const char *iniFind(FILE *fp, const char *tag, const char *section);

#ifdef __cplusplus
}
#endif

/* On the 32-bit target the records are exactly as the core lays them out. */
#if defined(__cplusplus) && UINTPTR_MAX == 0xffffffffu
static_assert(offsetof(pin_descriptor, flags) == 17, "pin flags at byte 17");
static_assert(offsetof(pin_descriptor, data_ptr) == 24, "value-cell offset at byte 24");
static_assert(offsetof(thread_object, name_ptr) == 12, "thread name at byte 12");
static_assert(offsetof(thread_object, period) == 24, "thread period at byte 24");
static_assert(offsetof(thread_object, actual_period) == 44, "measured period at byte 44");
static_assert(offsetof(funct_object, name_ptr) == 12, "funct name at byte 12");
static_assert(offsetof(funct_object, arg) == 20, "funct argument at byte 20");
static_assert(offsetof(funct_args, thread) == 24, "thread at byte 24");
static_assert(offsetof(funct_args, funct) == 28, "funct at byte 28");
static_assert(offsetof(funct_args, argc) == 32, "argc at byte 32");
static_assert(offsetof(funct_args, argv) == 36, "argv at byte 36");
static_assert(sizeof(funct_export_record) == 24, "six 32-bit words");
static_assert(offsetof(funct_export_record, owner_id) == 20, "owner in word 5");
static_assert(sizeof(thread_create_record) == 276, "thread record of 276 bytes");
static_assert(offsetof(thread_create_record, period) == 4, "period at byte 4");
static_assert(offsetof(thread_create_record, uses_fp) == 8, "floating point at byte 8");
static_assert(offsetof(thread_create_record, cpu) == 12, "processor at byte 12");
static_assert(sizeof(rtapi_heap_stat) == 16, "four words of heap status");
static_assert(offsetof(rtapi_heap_stat, largest) == 12, "largest free block in word 3");
#endif

#endif
