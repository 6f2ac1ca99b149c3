// Four-way float selector: out = in<sel0 + 2 sel1>.
#include "frame/module_file.hpp"

namespace {

struct picker4 {
    bit_in sel0;
    bit_in sel1;
    float_out out;
    float_in in[4];
    frame::locals local;
};

// The select bits are read first, then only the selected input.
void update(picker4 &ip, long) {
    int index = (ip.sel0.get() ? 1 : 0) + (ip.sel1.get() ? 2 : 0);
    ip.out.set(ip.in[index].get());
}

constexpr auto block = frame::block<picker4>(
    frame::pins(frame::pin<&picker4::sel0>("%s.sel0"),
                frame::pin<&picker4::sel1>("%s.sel1"),
                frame::pin<&picker4::out>("%s.out"),
                frame::pin<&picker4::in>("%s.in%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
