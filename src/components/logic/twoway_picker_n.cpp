// Two-way n-channel float selector: keeps the io output and the io input
// chosen by sel equal, copying whichever side changed since the previous
// call (out wins when both did). A new channel is first copied to out.
// Values move as stored; a NaN differs from everything, so a NaN on out is
// copied into the input at every call. An out-of-range sel does nothing.
#include "frame/module_file.hpp"

namespace {

struct twoway_picker_n {
    s32_in sel;
    float_io out;
    float_io in[16];
    int32_t last_sel; // the channel used at the previous call
    double last_in;   // the chosen input after the previous call
    double last_out;  // out after the previous call
    frame::locals_pincount local;
};

void init(twoway_picker_n &ip) {
    ip.last_sel = -1;
    ip.last_in = 0.0;
    ip.last_out = 0.0;
}

void update(twoway_picker_n &ip, long) {
    int32_t sel = ip.sel.get();
    if (sel < 0 || sel >= ip.local.pincount) return;
    if (sel != ip.last_sel) {
        double v = ip.out.set(ip.in[sel].get());
        ip.last_sel = sel;
        ip.last_out = v;
        ip.last_in = v;
        return;
    }
    double out = ip.out.get();
    if (out != ip.last_out) {
        ip.in[sel].set(out);
        ip.last_out = out;
        ip.last_in = out;
        return;
    }
    double in = ip.in[sel].get();
    if (in != ip.last_in) {
        ip.out.set(in);
        ip.last_in = in;
        ip.last_out = in;
    }
}

constexpr auto block = frame::block<twoway_picker_n>(
    frame::pins(frame::pin<&twoway_picker_n::sel>("%s.sel", 0),
                frame::pin<&twoway_picker_n::out>("%s.out"),
                frame::pin<&twoway_picker_n::in>("%s.in%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16)
    .with_init(init);

} // namespace

FRAME_MODULE_PINCOUNT(block)
