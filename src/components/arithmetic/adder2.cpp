// Weighted sum of two inputs: out = (in0 * gain0 + in1 * gain1) + offset.
#include "frame/module_file.hpp"

namespace {

struct adder2 {
    float_in in0;
    float_in in1;
    float_io gain0;
    float_io gain1;
    float_io offset;
    float_out out;
    frame::locals local;
};

// The two weighted inputs are summed first, then offset is added; e.g. in0 2, gain0 1.5, in1 4,
// gain1 0.5, offset 1 gives 3 + 2 + 1 = 6.
void update(adder2 &ip, long) {
    double a = ip.in0.get() * ip.gain0.get();
    double b = ip.in1.get() * ip.gain1.get();
    ip.out.set((a + b) + ip.offset.get());
}

// gain0 and gain1 default to 1.0, so while the gains are left untouched out is in0 + in1 + offset.
constexpr auto block = frame::block<adder2>(
    frame::pins(frame::pin<&adder2::in0>("%s.in0"),
                frame::pin<&adder2::in1>("%s.in1"),
                frame::pin<&adder2::gain0>("%s.gain0", 1.0),
                frame::pin<&adder2::gain1>("%s.gain1", 1.0),
                frame::pin<&adder2::offset>("%s.offset"),
                frame::pin<&adder2::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
