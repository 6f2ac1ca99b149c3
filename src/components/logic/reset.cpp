// Edge-triggered reset: on a qualifying edge of trigger (rising, falling or
// both, as selected) the four preset values are copied into the four io
// outputs. Between edges the outputs belong to whoever else writes them.
#include "frame/module_file.hpp"

namespace {

struct reset {
    bit_in trigger;
    u32_io out_u32;
    u32_in reset_u32;
    s32_io out_s32;
    s32_in reset_s32;
    float_io out_float;
    float_in reset_float;
    bit_io out_bit;
    bit_in reset_bit;
    bit_in retriggerable; // made for configurations that set it; not read
    bit_in rising;
    bit_in falling;
    bool last_trigger; // trigger at the previous call
    frame::locals local;
};

void init(reset &ip) { ip.last_trigger = false; }

void update(reset &ip, long) {
    bool trigger = ip.trigger.get();
    bool qualifies = (ip.rising.get() && trigger) || (ip.falling.get() && !trigger);
    if (qualifies && trigger != ip.last_trigger) {
        ip.out_u32.set(ip.reset_u32.get());
        ip.out_s32.set(ip.reset_s32.get());
        ip.out_float.set(ip.reset_float.get()); // classic build: -0.0 arrives as +0.0
        ip.out_bit.set(ip.reset_bit.get());
    }
    ip.last_trigger = trigger; // the value read above: an edge between two reads is not lost
}

constexpr auto block = frame::block<reset>(
    frame::pins(frame::pin<&reset::trigger>("%s.trigger"),
                frame::pin<&reset::out_u32>("%s.out-u32", 0),
                frame::pin<&reset::reset_u32>("%s.reset-u32", 0),
                frame::pin<&reset::out_s32>("%s.out-s32", 0),
                frame::pin<&reset::reset_s32>("%s.reset-s32", 0),
                frame::pin<&reset::out_float>("%s.out-float", 0.0),
                frame::pin<&reset::reset_float>("%s.reset-float", 0.0),
                frame::pin<&reset::out_bit>("%s.out-bit", 0),
                frame::pin<&reset::reset_bit>("%s.reset-bit", 0),
                frame::pin<&reset::retriggerable>("%s.retriggerable", 1),
                frame::pin<&reset::rising>("%s.rising", 1),
                frame::pin<&reset::falling>("%s.falling", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
