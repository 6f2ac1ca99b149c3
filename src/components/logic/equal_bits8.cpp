// Eight-pair bit comparator: out is 1 when in is true and a<k> equals b<k> for
// every k. The pairs are read in order and the reads stop at the first
// unequal pair, or at once when in is false.
#include "frame/module_file.hpp"

namespace {

struct equal_bits8 {
    bit_in in;
    bit_in a[8];
    bit_in b[8];
    bit_out out;
    frame::locals local;
};

void update(equal_bits8 &ip, long) {
    bool equal = ip.in.get();
    for (int k = 0; k < 8 && equal; ++k) equal = ip.a[k].get() == ip.b[k].get();
    ip.out.set(equal);
}

constexpr auto block = frame::block<equal_bits8>(
    frame::pins(frame::pin<&equal_bits8::in>("%s.in", 1),
                frame::pin<&equal_bits8::a>("%s.a%01d"),
                frame::pin<&equal_bits8::b>("%s.b%01d"),
                frame::pin<&equal_bits8::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
