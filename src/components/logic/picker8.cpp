// Eight-way float selector: out = in<sel0 + 2 sel1 + 4 sel2>.
#include "frame/module_file.hpp"

namespace {

struct picker8 {
    bit_in sel0;
    bit_in sel1;
    bit_in sel2;
    float_out out;
    float_in in[8];
    frame::locals local;
};

// The select bits are read first, then only the selected input.
void update(picker8 &ip, long) {
    int index = (ip.sel0.get() ? 1 : 0) + (ip.sel1.get() ? 2 : 0) + (ip.sel2.get() ? 4 : 0);
    ip.out.set(ip.in[index].get());
}

constexpr auto block = frame::block<picker8>(
    frame::pins(frame::pin<&picker8::sel0>("%s.sel0"),
                frame::pin<&picker8::sel1>("%s.sel1"),
                frame::pin<&picker8::sel2>("%s.sel2"),
                frame::pin<&picker8::out>("%s.out"),
                frame::pin<&picker8::in>("%s.in%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
