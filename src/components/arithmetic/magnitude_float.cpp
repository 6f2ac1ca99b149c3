// Absolute value with sign flags: out = |in|; sign follows the sign of in
// (NaN counts as negative); is-positive and is-negative are set only beyond
// +-1e-6, so inputs near zero clear both.
#include "frame/module_file.hpp"

namespace {

struct magnitude_float {
    float_in in;
    float_out out;
    bit_out sign;
    bit_out is_positive;
    bit_out is_negative;
    frame::locals local;
};

void update(magnitude_float &ip, long) {
    double x = ip.in.get();
    if (x < 0 || x != x) { // negation flips only the sign bit, a NaN keeps its payload
        ip.sign.set(true);
        ip.out.set(-x);
    } else {
        ip.sign.set(false);
        ip.out.set(x);
    }
    ip.is_positive.set(x > 1e-6);
    ip.is_negative.set(x < -1e-6);
}

constexpr auto block = frame::block<magnitude_float>(
    frame::pins(frame::pin<&magnitude_float::in>("%s.in"),
                frame::pin<&magnitude_float::out>("%s.out"),
                frame::pin<&magnitude_float::sign>("%s.sign"),
                frame::pin<&magnitude_float::is_positive>("%s.is-positive"),
                frame::pin<&magnitude_float::is_negative>("%s.is-negative")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
