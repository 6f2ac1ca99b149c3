// out = in limited to [min, max] and, unless load is true, moved from the
// previous output by at most maxv per second (maxv * period per call).
// A negative maxv is corrected to 0 in its own pin: a negative step would
// make the rate window empty and walk the output away from the input.
#include "frame/module_file.hpp"

namespace {

struct slew_bound {
    float_in in;
    float_out out;
    bit_in load;
    float_io min;
    float_io max;
    float_io maxv;
    double last_out;
    frame::locals local;
};

// lo when v < lo, else hi when v > hi, else v (NaN passes).
double limit(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

void update(slew_bound &ip, long period) {
    double step_s = static_cast<double>(static_cast<int32_t>(period)) * 1e-9;
    double x = ip.in.get();
    double maxv = ip.maxv.get();
    if (maxv < 0) {
        maxv = 0.0;
        ip.maxv.set(maxv);
    }
    double step = maxv * step_s;
    double lo = ip.min.get();
    double hi = ip.max.get();
    x = limit(x, lo, hi);
    if (!ip.load.get()) x = limit(x, ip.last_out - step, ip.last_out + step);
    ip.last_out = x;
    ip.out.set(x);
}

constexpr auto block = frame::block<slew_bound>(
    frame::pins(frame::pin<&slew_bound::in>("%s.in"),
                frame::pin<&slew_bound::out>("%s.out"),
                frame::pin<&slew_bound::load>("%s.load"),
                frame::pin<&slew_bound::min>("%s.min", -1.0e20),
                frame::pin<&slew_bound::max>("%s.max", 1.0e20),
                frame::pin<&slew_bound::maxv>("%s.maxv", 1.0e20)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
