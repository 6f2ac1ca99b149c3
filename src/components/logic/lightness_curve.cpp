// Lightness to light output: the inverse of the CIE 1976 lightness function
// on an input clamped to [0, 1], recomputed only when the input changes.
#include "frame/module_file.hpp"

namespace {

struct lightness_curve {
    float_in in;
    float_out out;
    double previous_in;
    frame::locals local;
};

void update(lightness_curve &ip, long) {
    double in = ip.in.get();
    if (in == ip.previous_in) return; // a NaN never equals
    double x;
    if (in > 0 && !(in < 1)) x = 1.0;
    else if (in > 0 && in < 1) x = in;
    else x = 0.0;
    if (x < 0.079996) ip.out.set(x / 9.033);
    else ip.out.set(rtapi_pow((x + 0.16) / 1.16, 3.0));
    ip.previous_in = in;
}

void init(lightness_curve &ip) { ip.previous_in = 0.0; }

constexpr auto block = frame::block<lightness_curve>(
    frame::pins(frame::pin<&lightness_curve::in>("%s.in"),
                frame::pin<&lightness_curve::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
