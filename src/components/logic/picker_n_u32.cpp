// n-way u32 selector: out = in<sel> for 0 <= sel < n, else 0.
// n is the instance's pincount (default 2, up to 16).
#include "frame/module_file.hpp"

namespace {

struct picker_n_u32 {
    s32_in sel;
    u32_out out;
    u32_in in[16];
    frame::locals_pincount local;
};

void update(picker_n_u32 &ip, long) {
    int32_t sel = ip.sel.get();
    ip.out.set(sel >= 0 && sel < ip.local.pincount ? ip.in[sel].get() : 0u);
}

constexpr auto block = frame::block<picker_n_u32>(
    frame::pins(frame::pin<&picker_n_u32::sel>("%s.sel", 0),
                frame::pin<&picker_n_u32::out>("%s.out"),
                frame::pin<&picker_n_u32::in>("%s.in%01d")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT(block)
