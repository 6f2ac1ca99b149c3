// Ball contact model: probe-out is true when the integer point (px, py, pz)
// touches a ball of radius r centred at (cx, cy, cz) that sits in a plane:
// outside the ball's vertical cylinder the probe touches only below the
// plane through the centre; inside the cylinder only the ball itself (surface
// included) makes contact. Integer arithmetic only: differences wrap in 32
// bits, squares and sums are 64-bit and compared unsigned.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct ball_contact_model {
    s32_in px, py, pz;
    s32_in cx, cy, cz;
    s32_in r;
    bit_out probe_out;
    frame::locals local;
};

// |a - b| taken in 32 bits (the difference wraps, and so does the absolute
// value of INT32_MIN), then sign-extended to 64 bits.
int64_t distance(int32_t a, int32_t b) {
    int32_t d = frame::wrapping_sub(a, b);
    return d < 0 ? frame::wrapping_neg(d) : d;
}

uint64_t square(int64_t v) { return static_cast<uint64_t>(v) * static_cast<uint64_t>(v); }

void update(ball_contact_model &ip, long) {
    const int32_t px = ip.px.get(), cx = ip.cx.get();
    const int32_t py = ip.py.get(), cy = ip.cy.get();
    const int32_t pz = ip.pz.get(), cz = ip.cz.get();
    const int32_t r = ip.r.get();
    const uint64_t h = square(distance(px, cx)) + square(distance(py, cy));
    const uint64_t r2 = square(r);
    if (r2 < h) ip.probe_out.set(pz < cz);
    else ip.probe_out.set(r2 >= h + square(distance(pz, cz)));
}

constexpr auto block = frame::block<ball_contact_model>(
    frame::pins(frame::pin<&ball_contact_model::px>("%s.px"),
                frame::pin<&ball_contact_model::py>("%s.py"),
                frame::pin<&ball_contact_model::pz>("%s.pz"),
                frame::pin<&ball_contact_model::cx>("%s.cx"),
                frame::pin<&ball_contact_model::cy>("%s.cy"),
                frame::pin<&ball_contact_model::cz>("%s.cz"),
                frame::pin<&ball_contact_model::r>("%s.r"),
                frame::pin<&ball_contact_model::probe_out>("%s.probe-out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
