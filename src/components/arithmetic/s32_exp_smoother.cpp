// First-order smoothing of an s32 input: the smoothed value is kept as a
// double and written out times `scale`, truncated to 64 bits and cut to its
// low 32 bits (out-of-range products wrap, as the converter word would).
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct s32_exp_smoother {
    s32_in in;
    s32_out out;
    float_io scale;
    float_io gain;
    double smoothed;
    frame::locals local;
};

void init(s32_exp_smoother &ip) { ip.smoothed = 0.0; }

void update(s32_exp_smoother &ip, long) {
    ip.smoothed = ip.smoothed + (static_cast<double>(ip.in.get()) - ip.smoothed) * ip.gain.get();
    double p = ip.smoothed * ip.scale.get();
    ip.out.set(frame::wrap_s32(p));
}

constexpr auto block = frame::block<s32_exp_smoother>(
    frame::pins(frame::pin<&s32_exp_smoother::in>("%s.in"),
                frame::pin<&s32_exp_smoother::out>("%s.out"),
                frame::pin<&s32_exp_smoother::scale>("%s.scale", 1024.0),
                frame::pin<&s32_exp_smoother::gain>("%s.gain", 0.5)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
