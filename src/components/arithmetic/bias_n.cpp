// n channels of offset with a feedback path: out = in + offset and
// fb-out = fb-in - offset, each written by its own funct so the two paths can
// run in different threads. n is the instance's pincount (default 1, up to 9).
#include "frame/module_file.hpp"

namespace {

struct bias_n {
    float_in offset[9];
    float_in in[9];
    float_out out[9];
    float_in fb_in[9];
    float_out fb_out[9];
    frame::locals_pincount local;
};

void update_output(bias_n &ip, long) {
    for (int i = 0; i < ip.local.pincount; ++i) ip.out[i].set(ip.in[i].get() + ip.offset[i].get());
}

void update_feedback(bias_n &ip, long) {
    for (int i = 0; i < ip.local.pincount; ++i) ip.fb_out[i].set(ip.fb_in[i].get() - ip.offset[i].get());
}

// All offset pins first, then all in, out, fb-in and fb-out pins.
constexpr auto block = frame::block<bias_n>(
    frame::pins(frame::pin<&bias_n::offset>("%s.%01d.offset"),
                frame::pin<&bias_n::in>("%s.%01d.in"),
                frame::pin<&bias_n::out>("%s.%01d.out"),
                frame::pin<&bias_n::fb_in>("%s.%01d.fb-in"),
                frame::pin<&bias_n::fb_out>("%s.%01d.fb-out")),
    frame::functs(frame::funct<update_output>("%s.update-output", frame::uses_fp),
                  frame::funct<update_feedback>("%s.update-feedback", frame::uses_fp)))
    .with_pincount(1, 9);

} // namespace

FRAME_MODULE_PINCOUNT(block)
