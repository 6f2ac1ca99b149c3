// Derivative of `in` per second: the difference to the previous call's input
// over the thread period. The previous input starts at 0.0, so a new
// instance's first output is in / period.
#include "frame/module_file.hpp"

namespace {

struct rate_of_change {
    float_in in;
    float_out out;
    double previous; // zero-filled with the record, not written at creation
    frame::locals local;
};

void update(rate_of_change &ip, long period) {
    double x = ip.in.get();
    ip.out.set((x - ip.previous) / (static_cast<double>(period) * 1e-9));
    ip.previous = x;
}

constexpr auto block = frame::block<rate_of_change>(
    frame::pins(frame::pin<&rate_of_change::in>("%s.in"),
                frame::pin<&rate_of_change::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
