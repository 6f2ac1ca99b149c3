// Running maximum and minimum of in since the last reset. The extremes live
// in the out pins (0.0 until the first reset); a NaN input moves neither,
// except through reset, which writes it to both.
#include "frame/module_file.hpp"

namespace {

struct range_tracker {
    float_in in;
    bit_in reset;
    float_out max;
    float_out min;
    frame::locals local;
};

void update(range_tracker &ip, long) {
    double x = ip.in.get();
    if (ip.reset.get()) {
        if constexpr (frame::accessor_build) {
            ip.max.set(x);
            ip.min.set(x);
        } else {
            ip.min.set(x);
            ip.max.set(ip.min.get());
        }
        return;
    }
    if (x > ip.max.get()) ip.max.set(x);
    if (x < ip.min.get()) ip.min.set(x);
}

constexpr auto block = frame::block<range_tracker>(
    frame::pins(frame::pin<&range_tracker::in>("%s.in"),
                frame::pin<&range_tracker::reset>("%s.reset"),
                frame::pin<&range_tracker::max>("%s.max"),
                frame::pin<&range_tracker::min>("%s.min")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
