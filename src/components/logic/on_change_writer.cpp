// On-change writer: each of four inputs (u32, s32, float, bit) is copied to
// its io output only when it differs from the value last copied, so a value
// written into an output from elsewhere stays until its input changes.
// The remembered values start at 1, so the first call copies every input
// that does not hold 1.
#include "frame/module_file.hpp"

namespace {

struct on_change_writer {
    u32_in in_u32;
    s32_in in_s32;
    float_in in_float;
    bit_in in_bit;
    u32_io out_u32;
    s32_io out_s32;
    float_io out_float;
    bit_io out_bit;
    uint32_t copied_u32;
    int32_t copied_s32;
    double copied_float;
    hal_bit_t copied_bit; // the input's byte as stored
    frame::locals local;
};

void init(on_change_writer &ip) {
    ip.copied_u32 = 1;
    ip.copied_s32 = 1;
    ip.copied_float = 1.0;
    ip.copied_bit = 1;
}

void update(on_change_writer &ip, long) {
    uint32_t u = ip.in_u32.get();
    if (u != ip.copied_u32) {
        ip.out_u32.set(u);
        ip.copied_u32 = u;
    }
    int32_t s = ip.in_s32.get();
    if (s != ip.copied_s32) {
        ip.out_s32.set(s);
        ip.copied_s32 = s;
    }
    double f = ip.in_float.get();
    if (f != ip.copied_float) { // a NaN differs every call; -0.0 equals +0.0
        ip.out_float.set(f);
        ip.copied_float = f;
    }
    hal_bit_t b = ip.in_bit.byte();
    if (b != ip.copied_bit) {
        ip.out_bit.set(b != 0);
        ip.copied_bit = b;
    }
}

constexpr auto block = frame::block<on_change_writer>(
    frame::pins(frame::pin<&on_change_writer::in_u32>("%s.in-u32", 0),
                frame::pin<&on_change_writer::in_s32>("%s.in-s32", 0),
                frame::pin<&on_change_writer::in_float>("%s.in-float", 0.0),
                frame::pin<&on_change_writer::in_bit>("%s.in-bit", 0),
                frame::pin<&on_change_writer::out_u32>("%s.out-u32"),
                frame::pin<&on_change_writer::out_s32>("%s.out-s32"),
                frame::pin<&on_change_writer::out_float>("%s.out-float"),
                frame::pin<&on_change_writer::out_bit>("%s.out-bit")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
