// Word to bits: out-<i> is bit i of in, for the instance's count of outputs
// (pincount, default 16, up to 32).
#include "frame/module_file.hpp"

namespace {

struct u32_unpack {
    u32_in in;
    bit_out out[32];
    frame::locals_pincount local;
};

// in is read afresh for each output.
void update(u32_unpack &ip, long) {
    for (int i = 0; i < ip.local.pincount; ++i) ip.out[i].set(((ip.in.get() >> i) & 1u) != 0);
}

constexpr auto block = frame::block<u32_unpack>(
    frame::pins(frame::pin<&u32_unpack::in>("%s.in"),
                frame::pin<&u32_unpack::out>("%s.out-%02d")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_pincount(16, 32);

} // namespace

FRAME_MODULE_PINCOUNT(block)
