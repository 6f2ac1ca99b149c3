// An orthogonal pair x, y given in a frame rotated by theta (in turns), and
// the zero-sequence component h, back to three phase values a, b, c.
// One turn is taken as 6.283185308 rad, slightly more than 2 pi.
#include "frame/module_file.hpp"

namespace {

struct rotating_to_phase3 {
    float_in x;
    float_in y;
    float_in h;
    float_in theta;
    float_out a;
    float_out b;
    float_out c;
    frame::locals local;
};

void update(rotating_to_phase3 &ip, long) {
    double phi = ip.theta.get() * 6.283185308;
    double C = rtapi_cos(phi);
    double S = rtapi_sin(phi);
    double alpha = ip.x.get() * C - ip.y.get() * S;
    double beta = ip.x.get() * S + ip.y.get() * C;
    ip.a.set(ip.h.get() * 0.707106781186547 + alpha);
    ip.b.set((alpha * -0.5 + beta * 0.866025403784439) + ip.h.get() * 0.707106781186547);
    ip.c.set((alpha * -0.5 - beta * 0.866025403784439) + ip.h.get() * 0.707106781186547);
}

constexpr auto block = frame::block<rotating_to_phase3>(
    frame::pins(frame::pin<&rotating_to_phase3::x>("%s.x"),
                frame::pin<&rotating_to_phase3::y>("%s.y"),
                frame::pin<&rotating_to_phase3::h>("%s.h"),
                frame::pin<&rotating_to_phase3::theta>("%s.theta"),
                frame::pin<&rotating_to_phase3::a>("%s.a"),
                frame::pin<&rotating_to_phase3::b>("%s.b"),
                frame::pin<&rotating_to_phase3::c>("%s.c")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
