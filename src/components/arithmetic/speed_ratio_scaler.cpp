// Scales `in` by the ratio of the actual speed to the commanded feed while
// enabled (out = in * (vel / feed)); passes `in` through otherwise. A feed
// of 0 is not guarded: the quotient is infinite (NaN when vel is 0 too).
#include "frame/module_file.hpp"

namespace {

struct speed_ratio_scaler {
    float_out out;
    float_in in;
    bit_in enable;
    float_in vel;
    float_io feed;
    frame::locals local;
};

void update(speed_ratio_scaler &ip, long) {
    if (ip.enable.get()) ip.out.set(ip.in.get() * (ip.vel.get() / ip.feed.get()));
    else ip.out.set(ip.in.get());
}

constexpr auto block = frame::block<speed_ratio_scaler>(
    frame::pins(frame::pin<&speed_ratio_scaler::out>("%s.out"),
                frame::pin<&speed_ratio_scaler::in>("%s.in"),
                frame::pin<&speed_ratio_scaler::enable>("%s.enable"),
                frame::pin<&speed_ratio_scaler::vel>("%s.vel"),
                frame::pin<&speed_ratio_scaler::feed>("%s.feed")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
