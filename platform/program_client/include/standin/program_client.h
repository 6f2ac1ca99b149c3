/* What programs reach in the stand-in client libraries beyond the calls of
 * frame/platform_api.h: the runtime's data pointers and the rule by which a
 * segment key becomes a POSIX shared-memory name (see platform/README.md). */
#ifndef STANDIN_PROGRAM_CLIENT_H
#define STANDIN_PROGRAM_CLIENT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Addresses of the runtime's global segment and RTAPI segment in this
 * process (rtapi_program_client). The stand-in starts no runtime, so both
 * stay null until a program attaches the segments itself. */
extern void *global_data;
extern void *rtapi_data;

#ifdef __cplusplus
}
#endif

#endif
