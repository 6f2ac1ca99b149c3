// Dead zone of width threshhold around center: inputs within
// [center - threshhold/2, center + threshhold/2] give center, inputs outside
// are moved toward center by threshhold/2, so out is continuous. A NaN input
// gives center. (The pin name threshhold is spelled with a double h.)
#include "frame/module_file.hpp"

namespace {

struct neutral_band {
    float_io center;
    float_io threshhold;
    float_in in;
    float_out out;
    frame::locals local;
};

void update(neutral_band &ip, long) {
    double half = ip.threshhold.get() / 2.0;
    // One reading of center serves both bounds and the output, so they agree
    // even when another thread moves center during the call.
    double c = ip.center.get();
    double low = c - half;
    double high = half + c;
    double x = ip.in.get();
    if (x < low) ip.out.set(x + half);
    else if (x > high) ip.out.set(x - half);
    else ip.out.set(c);
}

constexpr auto block = frame::block<neutral_band>(
    frame::pins(frame::pin<&neutral_band::center>("%s.center", 0.0),
                frame::pin<&neutral_band::threshhold>("%s.threshhold", 1.0),
                frame::pin<&neutral_band::in>("%s.in"),
                frame::pin<&neutral_band::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
