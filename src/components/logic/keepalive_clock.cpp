// Keep-alive clock: three square waves, the call rate divided by 2, 4 and 8,
// from one cycle counter shared by every instance of the module. Instances
// may run on different threads, so the counter is advanced atomically and
// each call adds exactly one.
#include "frame/module_file.hpp"
#include "frame/shared_word.hpp"

namespace {

uint32_t cycle_count; // wraps

struct keepalive_clock {
    bit_out out;
    bit_out out_2;
    bit_out out_4;
    bit_in enable;
    frame::locals local;
};

void update(keepalive_clock &ip, long) {
    if (ip.enable.get()) {
        uint32_t c = frame::add_shared(cycle_count, 1u);
        ip.out.set(c & 1);
        ip.out_2.set((c >> 1) & 1);
        ip.out_4.set((c >> 2) & 1);
    } else {
        ip.out.set(false);
        ip.out_2.set(false);
        ip.out_4.set(false);
    }
}

constexpr auto block = frame::block<keepalive_clock>(
    frame::pins(frame::pin<&keepalive_clock::out>("%s.out"),
                frame::pin<&keepalive_clock::out_2>("%s.out-2"),
                frame::pin<&keepalive_clock::out_4>("%s.out-4"),
                frame::pin<&keepalive_clock::enable>("%s.enable", 1)),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
