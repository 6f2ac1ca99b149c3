// Two phase values a, b (the third implied) to the orthogonal pair x, y.
#include "frame/module_file.hpp"

namespace {

struct phase_to_stationary2 {
    float_in a;
    float_in b;
    float_out x;
    float_out y;
    frame::locals local;
};

void update(phase_to_stationary2 &ip, long) {
    ip.x.set(ip.a.get());
    ip.y.set(ip.a.get() * 0.577350269189626 + ip.b.get() * 1.15470053837925);
}

constexpr auto block = frame::block<phase_to_stationary2>(
    frame::pins(frame::pin<&phase_to_stationary2::a>("%s.a"),
                frame::pin<&phase_to_stationary2::b>("%s.b"),
                frame::pin<&phase_to_stationary2::x>("%s.x"),
                frame::pin<&phase_to_stationary2::y>("%s.y")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
