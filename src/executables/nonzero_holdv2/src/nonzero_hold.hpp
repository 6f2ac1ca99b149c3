// nonzero_holdv2: a user-space HAL component with two float pins; twice a
// second it copies its value pin to its out pin when the value is not zero,
// so out holds the last non-zero value until the program is killed.
#pragma once

#include <cstdio>

#include "frame/platform_api.h"

namespace nonzero_hold {

constexpr char component_name[] = "nonzero_holdv2";

// The two pin handles, in a block of HAL shared memory.
struct hold_pins {
    pin_handle out;
    pin_handle value;
};
static_assert(sizeof(hold_pins) == 8);

struct component {
    int comp_id = 0;
    char name[48] = {};
    hold_pins *pins = nullptr;
};

// Exit statuses of a failed start: registration refused (255), and the pin
// block or a pin that could not be made.
constexpr int exit_registration = -1;
constexpr int exit_pins = 1;

// Registers the component, makes its pins and marks it ready, then writes
// the start-up report to `out`. Returns 0, or the exit status after a
// message on `err` (the component is unregistered again when its pins
// could not be made).
int start(component &c, FILE *out, FILE *err);

// One pass of the copy loop: value goes to out unless it compares equal to
// zero (0.0 and -0.0 leave out alone; NaN is copied).
void copy_nonzero(const hold_pins &p);

// The copy loop: one pass every half second, for ever.
[[noreturn]] void run(const component &c);

} // namespace nonzero_hold
