// Linear scaling: out = in * gain + offset (the product rounded first).
#include "frame/module_file.hpp"

namespace {

struct scale {
    float_in in;
    float_in gain;
    float_in offset;
    float_out out;
    frame::locals local;
};

// The period argument is unused, so the output depends only on the current pin values and not on
// the thread rate.
void update(scale &ip, long) {
    double p = ip.in.get() * ip.gain.get();
    // For example, in 2, gain 3 and offset 1 give out 7.
    ip.out.set(p + ip.offset.get());
}

constexpr auto block = frame::block<scale>(
    frame::pins(frame::pin<&scale::in>("%s.in"),
                frame::pin<&scale::gain>("%s.gain"),
                frame::pin<&scale::offset>("%s.offset"),
                frame::pin<&scale::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
