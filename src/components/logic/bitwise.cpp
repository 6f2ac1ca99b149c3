// Bitwise operations of two 32-bit words: AND, OR, XOR and their complements.
// Each complement is taken of the plain result read back from its output.
#include "frame/module_file.hpp"

namespace {

struct bitwise {
    u32_in in0;
    u32_in in1;
    u32_out out_and;
    u32_out out_or;
    u32_out out_xor;
    u32_out out_nand;
    u32_out out_nor;
    u32_out out_xnor;
    frame::locals local;
};

// The inputs are read afresh for each of the three operations.
void update(bitwise &ip, long) {
    ip.out_and.set(ip.in0.get() & ip.in1.get());
    ip.out_nand.set(~ip.out_and.get());
    ip.out_or.set(ip.in0.get() | ip.in1.get());
    ip.out_nor.set(~ip.out_or.get());
    ip.out_xor.set(ip.in0.get() ^ ip.in1.get());
    ip.out_xnor.set(~ip.out_xor.get());
}

constexpr auto block = frame::block<bitwise>(
    frame::pins(frame::pin<&bitwise::in0>("%s.in0"),
                frame::pin<&bitwise::in1>("%s.in1"),
                frame::pin<&bitwise::out_and>("%s.out-and"),
                frame::pin<&bitwise::out_or>("%s.out-or"),
                frame::pin<&bitwise::out_xor>("%s.out-xor"),
                frame::pin<&bitwise::out_nand>("%s.out-nand"),
                frame::pin<&bitwise::out_nor>("%s.out-nor"),
                frame::pin<&bitwise::out_xnor>("%s.out-xnor")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
