// out = the smallest of in0..in<n-1>, through fmin, so a NaN input is
// passed over in favour of the other operand. n is the instance's pincount
// (default 2, up to 16; the frame never gives less than 1).
#include "frame/module_file.hpp"

namespace {

struct least_n {
    float_out out;
    float_in in[16];
    frame::locals_pincount local;
};

void update(least_n &ip, long) {
    double m = ip.in[0].get();
    for (int i = 1; i < ip.local.pincount; ++i) m = rtapi_fmin(m, ip.in[i].get());
    ip.out.set(m);
}

constexpr auto block = frame::block<least_n>(
    frame::pins(frame::pin<&least_n::out>("%s.out"),
                frame::pin<&least_n::in>("%s.in%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT(block)
