// Sixteen-way float selector with binary or Gray-coded select bits, an
// optional hold while no select bit is set, and a debounce time that a new
// selection must wait, timed by the thread period, before it reaches out-f
// and out-s (out-f truncated toward zero and saturated to s32).
//
// The timer is not reset when the selection returns to the committed one
// during a wait: the next different selection goes on from where it stopped.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct picker16 {
    bit_in use_graycode;
    bit_in suppress_no_input;
    float_in debounce_time;
    bit_in sel[4];
    float_out out_f;
    s32_out out_s;
    float_out elapsed;
    s32_out selected;
    float_in in[16];
    double debounce_timer;      // seconds the pending selection has waited
    int32_t committed_selection; // the selection last taken over
    bool timing;                 // a pending selection is being timed
    frame::locals local;
};

void update(picker16 &ip, long period) {
    int b[4];
    for (int k = 0; k < 4; ++k) b[k] = ip.sel[k].get() ? 1 : 0;
    if (ip.suppress_no_input.get() && b[0] + b[1] + b[2] + b[3] == 0) return;

    int32_t s;
    if (ip.use_graycode.get()) {
        // sel3 is the most significant bit of the Gray code.
        int g0 = b[3];
        int g1 = b[2] ^ g0;
        int g2 = b[1] ^ g1;
        int g3 = b[0] ^ g2;
        s = 8 * g0 + 4 * g1 + 2 * g2 + g3;
    } else {
        s = b[0] + 2 * b[1] + 4 * b[2] + 8 * b[3];
    }
    ip.selected.set(s);

    double wait = ip.debounce_time.get();
    if (wait != 0.0 && s != ip.committed_selection) { // a NaN wait counts as not 0
        if (!ip.timing) {
            ip.timing = true;
            ip.debounce_timer = 0.0;
        }
        if (ip.debounce_timer < wait) {
            ip.debounce_timer += static_cast<double>(static_cast<int32_t>(period)) * 1e-9;
            ip.elapsed.set(ip.debounce_timer);
            return;
        }
        ip.timing = false;
        ip.committed_selection = s;
    }

    double v = ip.out_f.set(ip.in[s].get());
    ip.out_s.set(frame::sat_s32(v));
}

constexpr auto block = frame::block<picker16>(
    frame::pins(frame::pin<&picker16::use_graycode>("%s.use-graycode"),
                frame::pin<&picker16::suppress_no_input>("%s.suppress-no-input"),
                frame::pin<&picker16::debounce_time>("%s.debounce-time"),
                frame::pin<&picker16::sel>("%s.sel%01d"),
                frame::pin<&picker16::out_f>("%s.out-f"),
                frame::pin<&picker16::out_s>("%s.out-s"),
                frame::pin<&picker16::elapsed>("%s.elapsed"),
                frame::pin<&picker16::selected>("%s.selected"),
                frame::pin<&picker16::in>("%s.in%02d")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
