// One-of-eight decoder: out<sel> is 1 while enable holds 1; a sel outside 0..7
// or a disabled decoder lights no output. A new instance starts enabled.
#include "frame/module_file.hpp"

namespace {

struct decoder8 {
    bit_io enable;
    s32_in sel;
    bit_out out[8];
    frame::locals local;
};

// enable must hold exactly the byte 1; enable and sel are read for each output.
void update(decoder8 &ip, long) {
    for (int i = 0; i < 8; ++i) ip.out[i].set(ip.enable.byte() == 1 && ip.sel.get() == i);
}

constexpr auto block = frame::block<decoder8>(
    frame::pins(frame::pin<&decoder8::enable>("%s.enable", 1),
                frame::pin<&decoder8::sel>("%s.sel"),
                frame::pin<&decoder8::out>("%s.out%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
