// Delayed bit: out follows in once in has differed from out for on-delay
// seconds (in true) or off-delay seconds (in false).
#include "frame/module_file.hpp"

namespace {

struct bit_lag {
    bit_in in;
    bit_out out;
    float_in on_delay;
    float_in off_delay;
    float_out elapsed;
    double mismatch_time;
    frame::locals local;
};

void update(bit_lag &ip, long period) {
    bool x = ip.in.get();
    if (x == ip.out.get()) {
        ip.mismatch_time = 0.0;
        return;
    }
    ip.mismatch_time += static_cast<double>(static_cast<int32_t>(period)) * 1e-9;
    ip.elapsed.set(ip.mismatch_time);
    // A NaN delay compares false: the change never happens.
    if (x && ip.mismatch_time >= ip.on_delay.get()) {
        ip.out.set(true);
        ip.mismatch_time = 0.0;
    } else if (!x && ip.mismatch_time >= ip.off_delay.get()) {
        ip.out.set(false);
        ip.mismatch_time = 0.0;
    }
}

constexpr auto block = frame::block<bit_lag>(
    frame::pins(frame::pin<&bit_lag::in>("%s.in"),
                frame::pin<&bit_lag::out>("%s.out"),
                frame::pin<&bit_lag::on_delay>("%s.on-delay", 0.5),
                frame::pin<&bit_lag::off_delay>("%s.off-delay", 0.5),
                frame::pin<&bit_lag::elapsed>("%s.elapsed")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
