// Debouncer of n independent channels (pincount, default 8, up to 16): a
// channel's output rises after delay+1 consecutive true calls and falls after
// delay+1 consecutive false calls from a full count. The counters live in the
// io pins "state", so writing one from outside moves that channel's count.
#include "frame/module_file.hpp"

namespace {

constexpr int max_channels = 16;

struct debounce {
    bit_in in[max_channels];
    bit_out out[max_channels];
    s32_io state[max_channels];
    s32_io delay;
    frame::locals_pincount local;
};

void update(debounce &ip, long) {
    int32_t delay = ip.delay.get();
    if (delay < 0) {
        // Corrected in the pin so other users of it see the value in force.
        delay = 1;
        ip.delay.set(delay);
    }
    for (int i = 0; i < ip.local.pincount; ++i) {
        int32_t count = ip.state[i].get();
        if (ip.in[i].get()) {
            if (count < delay) ip.state[i].set(count + 1); // below delay: no overflow
            else ip.out[i].set(true);
        } else {
            if (count < 1) ip.out[i].set(false);
            else ip.state[i].set(count - 1); // at least 1: no overflow
        }
    }
}

constexpr auto block = frame::block<debounce>(
    frame::pins(frame::pin<&debounce::in>("%s.%01d.in"),
                frame::pin<&debounce::out>("%s.%01d.out"),
                frame::pin<&debounce::state>("%s.%01d.state"),
                frame::pin<&debounce::delay>("%s.delay", 5)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(8, max_channels);

} // namespace

FRAME_MODULE_PINCOUNT(block)
