// Two-input comparator with hysteresis: with d = in1 - in0 and h = hyst / 2,
// d < -h clears out, d > h sets it, and inside the closed band [-h, h]
// (a NaN difference included) equal is set and out keeps its value.
#include "frame/module_file.hpp"

namespace {

struct greater_hyst {
    float_in in0;
    float_in in1;
    bit_out out;
    bit_out equal;
    float_in hyst;
    frame::locals local;
};

void update(greater_hyst &ip, long) {
    double b = ip.in1.get();
    double a = ip.in0.get();
    double d = b - a;
    double h = ip.hyst.get() * 0.5;
    if (d < -h) {
        ip.out.set(false);
        ip.equal.set(false);
    } else if (d > h) {
        ip.out.set(true);
        ip.equal.set(false);
    } else {
        ip.equal.set(true);
    }
}

constexpr auto block = frame::block<greater_hyst>(
    frame::pins(frame::pin<&greater_hyst::in0>("%s.in0"),
                frame::pin<&greater_hyst::in1>("%s.in1"),
                frame::pin<&greater_hyst::out>("%s.out"),
                frame::pin<&greater_hyst::equal>("%s.equal"),
                frame::pin<&greater_hyst::hyst>("%s.hyst", 0.0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
