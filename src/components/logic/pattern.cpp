// Bit pattern: counts its calls and shows the low bits of the count, before
// the increment, on out0..out<n-1>.
#include "frame/module_file.hpp"

namespace {

struct pattern {
    bit_out out[16];
    uint32_t pattern_count; // wraps
    frame::locals_pincount local;
};

void update(pattern &ip, long) {
    for (int i = 0; i < ip.local.pincount; ++i) ip.out[i].set((ip.pattern_count >> i) & 1);
    ip.pattern_count += 1;
}

constexpr auto block = frame::block<pattern>(
    frame::pins(frame::pin<&pattern::out>("%s.out%01d", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT_DESC(block, "number of input pins, in0..inN")
