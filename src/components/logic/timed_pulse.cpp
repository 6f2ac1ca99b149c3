// Pulse timer: a selected edge of in (rising, falling or both) starts a pulse
// of width seconds on out; retriggerable lets a trigger restart a running
// pulse. time-left shows the seconds left, counted down by the thread period.
#include "frame/module_file.hpp"

namespace {

struct timed_pulse {
    bit_in in;
    bit_out out;
    bit_out out_not;
    float_in width;
    float_out time_left;
    bit_in retriggerable;
    bit_in rising;
    bit_in falling;
    double remaining; // seconds left of the running pulse
    bool last_in;     // in at the previous call
    frame::locals local;
};

void update(timed_pulse &ip, long period) {
    bool x = ip.in.get();
    bool trigger = (x && !ip.last_in && ip.rising.get()) || (ip.last_in && !x && ip.falling.get());
    ip.last_in = x;
    if (ip.remaining > 0) { // NaN: no pulse runs
        if (!ip.retriggerable.get()) trigger = false;
        ip.remaining = ip.remaining - static_cast<double>(static_cast<int32_t>(period)) * 1e-9;
        if (ip.remaining < 0) ip.remaining = 0.0;
    }
    if (trigger) ip.remaining = ip.width.get();
    ip.time_left.set(ip.remaining);
    bool running = ip.remaining > 0;
    ip.out.set(running);
    ip.out_not.set(!running);
}

// No pulse and in taken as false, so an input already true on the first call
// counts as a rising edge.
int setup(timed_pulse &ip, const char *, int, char *const *) {
    ip.remaining = 0.0;
    ip.last_in = false;
    return 0;
}

constexpr auto block = frame::block<timed_pulse>(
    frame::pins(frame::pin<&timed_pulse::in>("%s.in"),
                frame::pin<&timed_pulse::out>("%s.out"),
                frame::pin<&timed_pulse::out_not>("%s.out-not"),
                frame::pin<&timed_pulse::width>("%s.width", 0.0),
                frame::pin<&timed_pulse::time_left>("%s.time-left"),
                frame::pin<&timed_pulse::retriggerable>("%s.retriggerable", 1),
                frame::pin<&timed_pulse::rising>("%s.rising", 1),
                frame::pin<&timed_pulse::falling>("%s.falling", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_setup(setup);

} // namespace

FRAME_MODULE(block)
