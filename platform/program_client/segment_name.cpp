/*
 * Reads the instance number from RTAPI_INSTANCE and builds a segment's shared-memory name from the
 * instance and the key.
 */
#include "segment_name.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace standin::client {

int rtapi_instance() {
    const char *e = getenv("RTAPI_INSTANCE");
    if (!e || !*e) return 0;
    char *end = nullptr;
    errno = 0;
    long v = strtol(e, &end, 10);
    // Trailing text, overflow or a negative value yields 0, as an unset variable does.
    if (*end || errno || v < 0 || v > INT_MAX) return 0;
    return static_cast<int>(v);
}

std::string segment_name(int instance, uint32_t key) {
    char buf[64];
    snprintf(buf, sizeof buf, "/hal-%d-%8.8x", instance, key);
    return buf;
}

} // namespace standin::client
