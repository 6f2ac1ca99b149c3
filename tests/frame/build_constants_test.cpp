// The build-constants library's texts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "build_constants.h"

// Pins each installed path and the version text to its exact value.
TEST(build_constants, texts) {
    EXPECT_STREQ(orvane_hal_version, "0.5");
    EXPECT_STREQ(orvane_hal_config_directory, "/etc/orvane/hal");
    EXPECT_STREQ(orvane_hal_ini_file, "/etc/orvane/hal/orvane.ini");
    EXPECT_STREQ(orvane_hal_log_file, "/var/log/hal.log");
    EXPECT_STREQ(orvane_hal_bin_directory, "/usr/bin");
}

// The build identifier must be exactly 40 characters, each a lowercase hexadecimal digit; any
// offending character is streamed into the failure message.
TEST(build_constants, build_identifier_is_the_source_commit) {
    ASSERT_EQ(strlen(orvane_hal_git_build_sha), 40u);
    for (const char *p = orvane_hal_git_build_sha; *p; ++p) EXPECT_TRUE(isxdigit(*p) && !isupper(*p)) << *p;
}
