/* Build and path constants of the runtime. */
#ifndef BUILD_CONSTANTS_H
#define BUILD_CONSTANTS_H
#ifdef __cplusplus
extern "C" {
#endif
/* The runtime version string. All six arrays are NUL-terminated and defined in build_constants.c. */
extern const char orvane_hal_version[];
/* Holds the BUILD_SHA macro given at compile time; build_constants.c does not compile without it. */
extern const char orvane_hal_git_build_sha[];
extern const char orvane_hal_config_directory[];
extern const char orvane_hal_ini_file[];
extern const char orvane_hal_log_file[];
extern const char orvane_hal_bin_directory[];
#ifdef __cplusplus
}
#endif
#endif
