// Euclidean norm of three inputs: out = sqrt((in0^2 + in1^2) + in2^2).
#include "frame/module_file.hpp"

namespace {

// Three float inputs feed one float output; the frame owns the pin storage this record points
// into.
struct norm3 {
    float_in in0;
    float_in in1;
    float_in in2;
    float_out out;
    frame::locals local;
};

void update(norm3 &ip, long) {
    // Each input is read once, so the square uses the same sample twice.
    double a = ip.in0.get(), b = ip.in1.get(), c = ip.in2.get();
    // The sum of squares is never negative, so a NaN out only comes from a NaN input; huge inputs
    // overflow to infinity.
    ip.out.set(rtapi_sqrt((a * a + b * b) + c * c));
}

constexpr auto block = frame::block<norm3>(
    frame::pins(frame::pin<&norm3::in0>("%s.in0"),
                frame::pin<&norm3::in1>("%s.in1"),
                frame::pin<&norm3::in2>("%s.in2"),
                frame::pin<&norm3::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
