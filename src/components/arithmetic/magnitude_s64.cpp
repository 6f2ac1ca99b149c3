// Absolute value of an s64 input with sign flags: out = |in| (the most
// negative input gives 9223372036854775807), sign and is-negative when
// in < 0, is-positive when in > 0. Classic pin model only.
#include "magnitude_int.hpp"
#include "frame/module_file.hpp"

namespace {

struct magnitude_s64 {
    s64_in in;
    s64_out out;
    bit_out sign;
    bit_out is_positive;
    bit_out is_negative;
    frame::locals local;
};

void update(magnitude_s64 &ip, long) { arithmetic::magnitude(ip); }

constexpr auto block = frame::block<magnitude_s64>(
    frame::pins(frame::pin<&magnitude_s64::in>("%s.in"),
                frame::pin<&magnitude_s64::out>("%s.out"),
                frame::pin<&magnitude_s64::sign>("%s.sign"),
                frame::pin<&magnitude_s64::is_positive>("%s.is-positive"),
                frame::pin<&magnitude_s64::is_negative>("%s.is-negative")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
