// Gated float driver: while enable is true out follows in; while it is false
// out is left alone, so another component may drive the io pin.
#include "frame/module_file.hpp"

namespace {

struct gated_drive_float {
    float_in in;
    float_io out;
    bit_in enable;
    frame::locals local;
};

void update(gated_drive_float &ip, long) {
    if (ip.enable.get()) ip.out.set(ip.in.get());
}

constexpr auto block = frame::block<gated_drive_float>(
    frame::pins(frame::pin<&gated_drive_float::in>("%s.in"),
                frame::pin<&gated_drive_float::out>("%s.out"),
                frame::pin<&gated_drive_float::enable>("%s.enable")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
