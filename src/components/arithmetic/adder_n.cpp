// Sum of n inputs, added from in0 upwards starting at 0.0. n is the
// instance's pincount (default 2, up to 16).
#include "frame/module_file.hpp"

namespace {

struct adder_n {
    float_in in[16];
    float_out out;
    frame::locals_pincount local;
};

void update(adder_n &ip, long) {
    double sum = 0.0;
    for (int i = 0; i < ip.local.pincount; ++i) sum = sum + ip.in[i].get();
    ip.out.set(sum);
}

constexpr auto block = frame::block<adder_n>(
    frame::pins(frame::pin<&adder_n::in>("%s.in%01d"),
                frame::pin<&adder_n::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT(block)
