// Three phase values a, b, c to the orthogonal pair x, y and the
// zero-sequence component h.
#include "frame/module_file.hpp"

namespace {

struct phase_to_stationary3 {
    float_in a;
    float_in b;
    float_in c;
    float_out x;
    float_out y;
    float_out h;
    frame::locals local;
};

// All three outputs come from the same inputs, which are re-read for each output rather than
// cached.
void update(phase_to_stationary3 &ip, long) {
    // Balanced inputs a=1, b=-0.5, c=-0.5 give x = 0.666666666666667 + 0.333333333333333, about
    // 1.0.
    ip.x.set(ip.a.get() * 0.666666666666667 - (ip.b.get() + ip.c.get()) * 0.333333333333333);
    // With b equal to c, as in the balanced example, y is 0.
    ip.y.set((ip.b.get() - ip.c.get()) * 0.577350269189626);
    // h is zero whenever a + b + c is zero; a=1, b=0, c=0 gives 0.471404520791032.
    ip.h.set(((ip.a.get() + ip.b.get()) + ip.c.get()) * 0.471404520791032);
}

constexpr auto block = frame::block<phase_to_stationary3>(
    frame::pins(frame::pin<&phase_to_stationary3::a>("%s.a"),
                frame::pin<&phase_to_stationary3::b>("%s.b"),
                frame::pin<&phase_to_stationary3::c>("%s.c"),
                frame::pin<&phase_to_stationary3::x>("%s.x"),
                frame::pin<&phase_to_stationary3::y>("%s.y"),
                frame::pin<&phase_to_stationary3::h>("%s.h")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
