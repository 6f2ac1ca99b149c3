// Speed range selector: a two-range gearbox. The commanded speed's magnitude
// is held to [min, max] of the selected range (min tested first), divided by
// scale2 in the second range, and its sign restored; dir-out follows dir-in,
// reversed in the second range when reverse is set. A scale2 below 1.0 is
// corrected to 1.0 in its pin.
#include "frame/module_file.hpp"

namespace {

struct speed_range_selector {
    bit_in sel;
    float_in speed_in;
    float_out speed_out;
    bit_in dir_in;
    bit_out dir_out;
    float_io min1, max1, min2, max2, scale2;
    bit_io reverse;
    frame::locals local;
};

void update(speed_range_selector &ip, long) {
    double s = ip.speed_in.get();
    double sign = 1.0;
    double scale2 = ip.scale2.get();
    if (scale2 < 1.0) scale2 = ip.scale2.set(1.0);
    if (s < 0.0) {
        sign = -1.0;
        s = -s;
    }
    const bool second = ip.sel.get();
    const double lo = second ? ip.min2.get() : ip.min1.get();
    const double hi = second ? ip.max2.get() : ip.max1.get();
    if (s < lo) s = lo;
    else if (s > hi) s = hi;
    if (second) {
        s = s / scale2;
        ip.dir_out.set(ip.dir_in.get() != ip.reverse.get());
    } else {
        ip.dir_out.set(ip.dir_in.get());
    }
    ip.speed_out.set(sign * s);
}

using R = speed_range_selector;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::sel>("%s.sel"),
                frame::pin<&R::speed_in>("%s.speed-in"),
                frame::pin<&R::speed_out>("%s.speed-out"),
                frame::pin<&R::dir_in>("%s.dir-in"),
                frame::pin<&R::dir_out>("%s.dir-out"),
                frame::pin<&R::min1>("%s.min1", 0.0),
                frame::pin<&R::max1>("%s.max1", 100000.0),
                frame::pin<&R::min2>("%s.min2", 0.0),
                frame::pin<&R::max2>("%s.max2", 100000.0),
                frame::pin<&R::scale2>("%s.scale2", 1.0),
                frame::pin<&R::reverse>("%s.reverse", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
