// Edge detector: a rising, falling or either edge of in (chosen by both and
// in-edge) starts a pulse of out-width-ns on out. The pulse timer and the edge
// memory are the pins time-left-ns and last-in, read back on every call, so
// writing them from outside changes the pulse and the edge detection.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct edge {
    bit_in in;
    bit_out out;
    bit_out out_invert;
    bit_io both;
    bit_io in_edge;
    s32_io out_width_ns;
    s32_out time_left_ns;
    bit_out last_in;
    bool first; // the first call only records the input
    frame::locals local;
};

void init(edge &ip) { ip.first = true; }

void update(edge &ip, long period) {
    const int32_t p = static_cast<int32_t>(period);
    bool x = ip.in.get();
    int32_t left = ip.time_left_ns.get();
    if (left > 0) {
        left = frame::wrapping_sub(left, p);
        ip.time_left_ns.set(left);
    }
    if (ip.first) {
        ip.first = false;
    } else {
        bool last = ip.last_in.get();
        bool rise = x && !last;
        bool fall = !x && last;
        bool trigger;
        if (ip.both.get()) trigger = rise || fall;
        else if (ip.in_edge.get()) trigger = fall;
        else trigger = rise;
        if (trigger) {
            // Not counted down on this call: the pulse covers the trigger call.
            ip.time_left_ns.set(ip.out_width_ns.get());
            ip.out.set(true);
        } else if (left > 0) {
            ip.out.set(true);
        } else {
            ip.time_left_ns.set(0);
            ip.out.set(false);
        }
    }
    ip.last_in.set(x);
    ip.out_invert.set(!ip.out.get());
}

constexpr auto block = frame::block<edge>(
    frame::pins(frame::pin<&edge::in>("%s.in"),
                frame::pin<&edge::out>("%s.out"),
                frame::pin<&edge::out_invert>("%s.out-invert"),
                frame::pin<&edge::both>("%s.both", 0),
                frame::pin<&edge::in_edge>("%s.in-edge", 1),
                frame::pin<&edge::out_width_ns>("%s.out-width-ns", 0),
                frame::pin<&edge::time_left_ns>("%s.time-left-ns"),
                frame::pin<&edge::last_in>("%s.last-in")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
