// Two-input exclusive OR: out is true when exactly one input is true.
#include "frame/module_file.hpp"

namespace {

struct parity2 {
    bit_in in0;
    bit_in in1;
    bit_out out;
    frame::locals local;
};

void update(parity2 &ip, long) { ip.out.set(ip.in0.get() != ip.in1.get()); }

constexpr auto block = frame::block<parity2>(
    frame::pins(frame::pin<&parity2::in0>("%s.in0"),
                frame::pin<&parity2::in1>("%s.in1"),
                frame::pin<&parity2::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
