// Signed drive splitter: splits a signed command into two non-negative
// magnitudes for the two halves of an H-bridge (up for commands >= 0 or NaN,
// down for negative ones), each limited to maxout. enable false switches the
// bridge off; brake holds both halves at 0 with the bridge enabled.
#include "frame/module_file.hpp"

namespace {

struct signed_drive_splitter {
    float_in command;
    float_out down;
    float_out up;
    bit_out enable_out;
    bit_in enable;
    bit_in brake;
    float_io maxout;
    frame::locals local;
};

void update(signed_drive_splitter &ip, long) {
    if (!ip.enable.get()) {
        ip.up.set(0.0);
        ip.down.set(0.0);
        ip.enable_out.set(false);
        return;
    }
    if (ip.brake.get()) {
        ip.up.set(0.0);
        ip.down.set(0.0);
        ip.enable_out.set(true);
        return;
    }
    const double cmd = ip.command.get();
    const double maxout = ip.maxout.get();
    if (cmd < 0.0) {
        ip.up.set(0.0);
        ip.down.set(-cmd > maxout ? maxout : -cmd);
    } else {
        ip.up.set(cmd > maxout ? maxout : cmd);
        ip.down.set(0.0);
    }
    ip.enable_out.set(true);
}

using R = signed_drive_splitter;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::command>("%s.command"),
                frame::pin<&R::down>("%s.down"),
                frame::pin<&R::up>("%s.up"),
                frame::pin<&R::enable_out>("%s.enable-out"),
                frame::pin<&R::enable>("%s.enable"),
                frame::pin<&R::brake>("%s.brake"),
                frame::pin<&R::maxout>("%s.maxout", 1.0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
