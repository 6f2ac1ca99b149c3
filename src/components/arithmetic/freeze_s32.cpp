// s32 sample-and-hold: out follows in while hold is false and keeps its last
// value while hold is true.
#include "frame/module_file.hpp"

namespace {

struct freeze_s32 {
    s32_in in;
    bit_in hold;
    s32_out out;
    frame::locals local;
};

void update(freeze_s32 &ip, long) {
    if (!ip.hold.get()) ip.out.set(ip.in.get());
}

constexpr auto block = frame::block<freeze_s32>(
    frame::pins(frame::pin<&freeze_s32::in>("%s.in"),
                frame::pin<&freeze_s32::hold>("%s.hold"),
                frame::pin<&freeze_s32::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
