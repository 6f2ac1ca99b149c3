#include "nonzero_hold.hpp"

#include <unistd.h>

#include <cstring>

#include "frame/accessors.hpp"

namespace nonzero_hold {

namespace {

constexpr useconds_t pass_interval_us = 500000;

// Makes out, then value, each written 0.0 right after its creation. False
// when a pin could not be made: its name part goes to `failed` and the HAL
// error number to `error`. A zero handle is a failure whatever the error
// number says, so a null handle is never written through.
bool make_pins(const component &c, const char *&failed, int &error) {
    hold_pins &p = *c.pins;
    failed = "out";
    p.out = halx_pin_float_newf(HAL_OUT, c.comp_id, "%s.out", c.name);
    if (frame::pin_handle_is_null(p.out)) {
        error = *_halerrno_location();
        return false;
    }
    frame::float_pin_set(p.out, 0.0);
    failed = "value";
    p.value = halx_pin_float_newf(HAL_IN, c.comp_id, "%s.value", c.name);
    if (frame::pin_handle_is_null(p.value)) {
        error = *_halerrno_location();
        return false;
    }
    frame::float_pin_set(p.value, 0.0);
    return true;
}

} // namespace

int start(component &c, FILE *out, FILE *err) {
    snprintf(c.name, sizeof c.name, "%s", component_name);
    c.comp_id = hal_xinit(TYPE_USER, 0, 0, nullptr, nullptr, c.name);
    if (c.comp_id < 0) {
        fprintf(err, "%s: ERROR: could not register the component (HAL error %d)\n", c.name, c.comp_id);
        return exit_registration;
    }

    c.pins = static_cast<hold_pins *>(halg_malloc(1, sizeof(hold_pins)));
    if (!c.pins) {
        fprintf(err, "%s: ERROR: could not allocate the pin block (HAL error %d)\n", c.name, *_halerrno_location());
        halg_exit(1, c.comp_id);
        return exit_pins;
    }
    memset(c.pins, 0, sizeof(hold_pins));
    const char *failed = "";
    if (int r = 0; !make_pins(c, failed, r)) {
        fprintf(err, "%s: ERROR: could not create pin %s.%s (HAL error %d)\n", c.name, c.name, failed, r);
        halg_exit(1, c.comp_id);
        c.pins = nullptr; // the block went with the component
        return exit_pins;
    }

    halg_ready(1, c.comp_id);
    fprintf(out, "Component \"%s\" registered and ready\n", c.name);
    fprintf(out, "comp_ID = %d\n", c.comp_id);
    fputs("\n", out);
    fflush(out);
    return 0;
}

void copy_nonzero(const hold_pins &p) {
    const double v = frame::float_pin_get(p.value);
    if (v != 0.0) frame::float_pin_set(p.out, v);
}

void run(const component &c) {
    for (;;) {
        copy_nonzero(*c.pins);
        usleep(pass_interval_us);
    }
}

} // namespace nonzero_hold
