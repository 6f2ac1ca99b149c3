// n-way one-hot decoder: out<sel> is 1 while enable holds exactly 1; a sel
// outside 0..n-1 or a disabled decoder lights no output. n is the instance's
// pincount (default 2, up to 16); a new instance starts enabled.
#include "frame/module_file.hpp"

namespace {

struct decoder_n {
    bit_io enable;
    s32_in sel;
    bit_out out[16];
    frame::locals_pincount local;
};

void update(decoder_n &ip, long) {
    bool enabled = ip.enable.byte() == 1;
    int32_t sel = ip.sel.get();
    for (int i = 0; i < ip.local.pincount; ++i) ip.out[i].set(enabled && sel == i);
}

constexpr auto block = frame::block<decoder_n>(
    frame::pins(frame::pin<&decoder_n::enable>("%s.enable", 1),
                frame::pin<&decoder_n::sel>("%s.sel"),
                frame::pin<&decoder_n::out>("%s.out%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT(block)
