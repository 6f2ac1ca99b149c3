// Spindle orientation: on the rising edge of enable, computes the spindle
// position (in revolutions) at which the spindle stands at `angle` degrees:
// mode 0 the nearest such revolution, 1 the next one up, 2 the next one
// down (other modes keep the previous command). While enabled, poserr is the
// remaining error in degrees.
#include "frame/module_file.hpp"

namespace {

struct orient {
    bit_in enable;
    s32_in mode;
    float_in position;
    float_in angle;
    float_out command;
    float_out poserr;
    uint8_t previous_enable;
    frame::locals local;
};

void update(orient &ip, long) {
    const bool enable = ip.enable.get();
    if (enable) {
        const double p = ip.position.get();
        double command;
        if (!ip.previous_enable) {
            const double a = ip.angle.get() / 360.0;
            switch (ip.mode.get()) {
            case 0: command = ip.command.set(rtapi_floor(p + 0.5 - a) + a); break;
            case 1: command = ip.command.set(rtapi_ceil(p - a) + a); break;
            case 2: command = ip.command.set(rtapi_floor(p - a) + a); break;
            default: command = ip.command.get(); break;
            }
        } else {
            command = ip.command.get();
        }
        ip.poserr.set((p - command) * 360.0);
    }
    ip.previous_enable = enable ? 1 : 0;
}

constexpr auto block = frame::block<orient>(
    frame::pins(frame::pin<&orient::enable>("%s.enable"),
                frame::pin<&orient::mode>("%s.mode"),
                frame::pin<&orient::position>("%s.position"),
                frame::pin<&orient::angle>("%s.angle"),
                frame::pin<&orient::command>("%s.command"),
                frame::pin<&orient::poserr>("%s.poserr")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
