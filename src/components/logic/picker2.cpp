// Two-way float selector: out = in1 while sel is true, else in0.
#include "frame/module_file.hpp"

namespace {

// The input for a true select bit is made before the one for a false bit.
struct picker2 {
    bit_in sel;
    float_out out;
    float_in in1;
    float_in in0;
    frame::locals local;
};

void update(picker2 &ip, long) { ip.out.set(ip.sel.get() ? ip.in1.get() : ip.in0.get()); }

constexpr auto block = frame::block<picker2>(
    frame::pins(frame::pin<&picker2::sel>("%s.sel"),
                frame::pin<&picker2::out>("%s.out"),
                frame::pin<&picker2::in1>("%s.in1"),
                frame::pin<&picker2::in0>("%s.in0")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
