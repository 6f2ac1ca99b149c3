// out = the largest of in0..in<n-1>, through fmax, so a NaN input is
// passed over in favour of the other operand. n is the instance's pincount
// (default 2, up to 16; the frame never gives less than 1).
#include "frame/module_file.hpp"

namespace {

struct greatest_n {
    float_out out;
    float_in in[16];
    frame::locals_pincount local;
};

void update(greatest_n &ip, long) {
    double m = ip.in[0].get();
    for (int i = 1; i < ip.local.pincount; ++i) m = rtapi_fmax(m, ip.in[i].get());
    ip.out.set(m);
}

constexpr auto block = frame::block<greatest_n>(
    frame::pins(frame::pin<&greatest_n::out>("%s.out"),
                frame::pin<&greatest_n::in>("%s.in%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT(block)
