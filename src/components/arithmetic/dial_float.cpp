// Counter-driven dial: while enabled, each call moves a whole-number dial by
// scale times the change of counts since the previous call, bounded to
// [min-out, max-out]; out shows the dial. The dial is an s32 and every update
// truncates toward zero, so a fractional move away from zero is dropped and
// one toward zero takes a whole step. Count changes while disabled are
// consumed. A min-out above max-out is corrected to max-out in its own pin.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct dial_float {
    s32_in counts;
    bit_in enable;
    float_in scale;
    float_out out;
    float_io max_out;
    float_io min_out;
    int32_t last_counts;
    int32_t dial_value;
    frame::locals local;
};

void update(dial_float &ip, long) {
    double lo = ip.min_out.get();
    double hi = ip.max_out.get();
    if (lo > hi) {
        lo = hi;
        ip.min_out.set(lo);
    }
    int32_t counts = ip.counts.get();
    // Exact in double: no wrap-around handling of the counter.
    double d = static_cast<double>(counts) - static_cast<double>(ip.last_counts);
    if (ip.enable.get()) {
        double v = static_cast<double>(ip.dial_value) + ip.scale.get() * d;
        if (v > hi) ip.dial_value = frame::sat_s32(hi);
        else if (v < lo) ip.dial_value = frame::sat_s32(lo);
        else ip.dial_value = frame::sat_s32(v);
    }
    ip.out.set(static_cast<double>(ip.dial_value));
    ip.last_counts = counts; // last_counts + d, exactly
}

constexpr auto block = frame::block<dial_float>(
    frame::pins(frame::pin<&dial_float::counts>("%s.counts"),
                frame::pin<&dial_float::enable>("%s.enable"),
                frame::pin<&dial_float::scale>("%s.scale"),
                frame::pin<&dial_float::out>("%s.out"),
                frame::pin<&dial_float::max_out>("%s.max-out", 1.0),
                frame::pin<&dial_float::min_out>("%s.min-out", 0.0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
