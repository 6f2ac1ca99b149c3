// Closeness test: out is true when in2 lies within a factor of scale of in1
// (only for scale > 1; both are negated first when in1 is negative), or
// else when |in1 - in2| <= difference. The defaults test exact equality.
#include "frame/module_file.hpp"

namespace {

struct near {
    float_in in1;
    float_in in2;
    float_io scale;
    float_io difference;
    bit_out out;
    frame::locals local;
};

void update(near &ip, long) {
    double a = ip.in1.get();
    double b = ip.in2.get();
    if (a < 0) {
        a = -a;
        b = -b;
    }
    double scale = ip.scale.get();
    if (scale > 1 && b >= a / scale && b <= scale * a) {
        ip.out.set(true);
        return;
    }
    ip.out.set(rtapi_fabs(a - b) <= ip.difference.get());
}

constexpr auto block = frame::block<near>(
    frame::pins(frame::pin<&near::in1>("%s.in1"),
                frame::pin<&near::in2>("%s.in2"),
                frame::pin<&near::scale>("%s.scale", 1.0),
                frame::pin<&near::difference>("%s.difference", 0.0),
                frame::pin<&near::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
