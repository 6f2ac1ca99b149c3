// Rotary position integrator: integrates velocity-cmd (revolutions per
// second, times scale) into position-fb over the thread period, and emulates
// a spindle encoder's index search: while index-enable is set, crossing a
// whole revolution clears index-enable and restarts the position from the
// fraction past the crossed boundary. The position lives only in the
// position-fb pin.
#include "frame/module_file.hpp"

namespace {

struct rotary_position_integrator {
    float_in velocity_cmd;
    float_out position_fb;
    bit_io index_enable;
    float_io scale;
    frame::locals local;
};

void update(rotary_position_integrator &ip, long period) {
    const double dt = static_cast<double>(period) * 1e-9;
    const double old = ip.position_fb.get();
    const double vel = ip.velocity_cmd.get();
    double pos = old + (vel * dt) * ip.scale.get();
    if (ip.index_enable.get() && rtapi_floor(old) != rtapi_floor(pos)) {
        ip.index_enable.set(false);
        pos = vel < 0.0 ? pos - rtapi_ceil(pos) : pos - rtapi_floor(pos);
    }
    ip.position_fb.set(pos);
}

using R = rotary_position_integrator;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::velocity_cmd>("%s.velocity-cmd"),
                frame::pin<&R::position_fb>("%s.position-fb"),
                frame::pin<&R::index_enable>("%s.index-enable"),
                frame::pin<&R::scale>("%s.scale", 1.0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
