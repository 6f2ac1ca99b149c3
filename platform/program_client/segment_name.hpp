// The one rule by which both client libraries turn a segment key into a
// POSIX shared-memory name: "/hal-<instance>-<key as 8 lower-case hex
// digits>", the instance taken from the environment variable RTAPI_INSTANCE
// (a decimal number, 0 when unset or not a number).
#pragma once

#include <cstdint>
#include <string>

namespace standin::client {

int rtapi_instance();
std::string segment_name(int instance, uint32_t key);

// Key of the HAL segment of an instance: the instance in bits 24 to 31.
constexpr uint32_t hal_base_key = 0x414c32;
inline uint32_t hal_key(int instance) { return (static_cast<uint32_t>(instance) << 24) | hal_base_key; }

} // namespace standin::client
