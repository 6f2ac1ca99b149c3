// Product of two inputs: out = in0 * in1.
#include "frame/module_file.hpp"

namespace {

struct product2 {
    float_in in0;
    float_in in1;
    float_out out;
    frame::locals local;
};

// Plain IEEE product: in0=2, in1=-3 gives -6, while infinity times zero or any NaN input gives NaN
// on out.
void update(product2 &ip, long) { ip.out.set(ip.in0.get() * ip.in1.get()); }

constexpr auto block = frame::block<product2>(
    frame::pins(frame::pin<&product2::in0>("%s.in0"),
                frame::pin<&product2::in1>("%s.in1"),
                frame::pin<&product2::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
