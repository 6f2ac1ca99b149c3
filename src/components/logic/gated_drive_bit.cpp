// Gated bit driver: while enable is true out follows in; while it is false
// out is left alone, so another component may drive it.
#include "frame/module_file.hpp"

namespace {

struct gated_drive_bit {
    bit_in in;
    bit_io out;
    bit_in enable;
    frame::locals local;
};

void update(gated_drive_bit &ip, long) {
    if (ip.enable.get()) ip.out.set(ip.in.get());
}

constexpr auto block = frame::block<gated_drive_bit>(
    frame::pins(frame::pin<&gated_drive_bit::in>("%s.in"),
                frame::pin<&gated_drive_bit::out>("%s.out"),
                frame::pin<&gated_drive_bit::enable>("%s.enable")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
