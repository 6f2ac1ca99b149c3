// Reciprocal with a dead band around zero: out = 1 / in, except that inputs
// in (-deadband, 0) give -1 / deadband and inputs in [0, deadband) give
// 1 / deadband. The dead band is at least 1e-12 (raised on the pin itself).
#include "dead_band.hpp"
#include "frame/module_file.hpp"

namespace {

struct invert {
    float_in in;
    float_out out;
    float_io deadband;
    frame::locals local;
};

void update(invert &ip, long) {
    double x = ip.in.get();
    double db = arithmetic::floored_dead_band(ip.deadband);
    // Ordered comparisons: a NaN input or a NaN dead band takes the last branch.
    if (x > -db && x < 0) ip.out.set(-1.0 / db);
    else if (x >= 0 && x < db) ip.out.set(1.0 / db);
    else ip.out.set(1.0 / x);
}

constexpr auto block = frame::block<invert>(
    frame::pins(frame::pin<&invert::in>("%s.in"),
                frame::pin<&invert::out>("%s.out"),
                frame::pin<&invert::deadband>("%s.deadband")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
