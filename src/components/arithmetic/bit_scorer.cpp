// Weighted sum of bits: sum = offset + the weights of the true inputs, in
// wrapping 32-bit arithmetic. While hold is true the last sum is written
// again unchanged. n inputs and weights, n the instance's pincount (default
// 8, up to 16).
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct bit_scorer {
    bit_in in[16];
    bit_in hold;
    s32_out sum;
    s32_io weight[16];
    s32_io offset;
    int32_t running_sum; // the last computed sum, kept through hold
    frame::locals_pincount local;
};

void update(bit_scorer &ip, long) {
    if (!ip.hold.get()) {
        int32_t s = ip.offset.get();
        for (int i = 0; i < ip.local.pincount; ++i)
            if (ip.in[i].get()) s = frame::wrapping_add(s, ip.weight[i].get());
        ip.running_sum = s;
    }
    ip.sum.set(ip.running_sum);
}

void init(bit_scorer &ip) { ip.running_sum = 0; }

constexpr auto block = frame::block<bit_scorer>(
    frame::pins(frame::pin<&bit_scorer::in>("%s.in%02d"),
                frame::pin<&bit_scorer::hold>("%s.hold"),
                frame::pin<&bit_scorer::sum>("%s.sum"),
                frame::pin<&bit_scorer::weight>("%s.weight%02d"),
                frame::pin<&bit_scorer::offset>("%s.offset")),
    frame::functs(frame::funct<update>("%s.process-wsums", frame::uses_fp)))
    .with_pincount(8, 16)
    .with_init(init);

} // namespace

FRAME_MODULE_PINCOUNT(block)
