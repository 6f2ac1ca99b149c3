/* Build and path constants of the runtime. BUILD_SHA is the 40-hex-digit
 * commit of the source tree, given by the build. */
#include "build_constants.h"

#ifndef BUILD_SHA
#error "BUILD_SHA must be defined by the build"
#endif

const char orvane_hal_version[] = "0.5";
const char orvane_hal_git_build_sha[] = BUILD_SHA;
const char orvane_hal_config_directory[] = "/etc/orvane/hal";
const char orvane_hal_ini_file[] = "/etc/orvane/hal/orvane.ini";
const char orvane_hal_log_file[] = "/var/log/hal.log";
const char orvane_hal_bin_directory[] = "/usr/bin";
