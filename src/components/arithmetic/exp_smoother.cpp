// First-order smoothing: out += (in - out) * gain each call; load copies
// in straight to out. The out pin holds the smoothed value.
#include "frame/module_file.hpp"

namespace {

struct exp_smoother {
    float_in in;
    float_out out;
    bit_in load;
    float_in gain;
    frame::locals local;
};

void update(exp_smoother &ip, long) {
    if (ip.load.get()) {
        ip.out.set(ip.in.get());
    } else {
        double out = ip.out.get();
        double step = (ip.in.get() - ip.out.get()) * ip.gain.get();
        ip.out.set(out + step);
    }
}

constexpr auto block = frame::block<exp_smoother>(
    frame::pins(frame::pin<&exp_smoother::in>("%s.in"),
                frame::pin<&exp_smoother::out>("%s.out"),
                frame::pin<&exp_smoother::load>("%s.load"),
                frame::pin<&exp_smoother::gain>("%s.gain")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
