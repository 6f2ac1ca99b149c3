// Absolute value of an s32 input with sign flags: out = |in| (the most
// negative input gives 2147483647), sign and is-negative when in < 0,
// is-positive when in > 0.
#include "magnitude_int.hpp"
#include "frame/module_file.hpp"

namespace {

struct magnitude_s32 {
    s32_in in;
    s32_out out;
    bit_out sign;
    bit_out is_positive;
    bit_out is_negative;
    frame::locals local;
};

void update(magnitude_s32 &ip, long) { arithmetic::magnitude(ip); }

constexpr auto block = frame::block<magnitude_s32>(
    frame::pins(frame::pin<&magnitude_s32::in>("%s.in"),
                frame::pin<&magnitude_s32::out>("%s.out"),
                frame::pin<&magnitude_s32::sign>("%s.sign"),
                frame::pin<&magnitude_s32::is_positive>("%s.is-positive"),
                frame::pin<&magnitude_s32::is_negative>("%s.is-negative")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
