// Stick response curve: shapes one joystick axis. Inside the dead band the
// output is 0; between its edge and full deflection a power curve runs from
// offset to scale + offset (a straight line for power 1, or, with inverse,
// the curve mirrored through the midpoint of that line); beyond full
// deflection the output holds at scale + offset. Negative deflection gives
// the negated result. power below 1 and a dead band outside 0 to 0.99 are
// corrected in their pins.
#include "frame/module_file.hpp"

namespace {

struct stick_response_curve {
    float_in in;
    float_out out;
    float_io power;
    float_io deadband;
    float_io scale;
    float_io offset;
    bit_io inverse;
    frame::locals local;
};

void update(stick_response_curve &ip, long) {
    if (ip.power.get() < 1.0) ip.power.set(1.0);
    const double db_in = ip.deadband.get();
    if (db_in >= 0.99) ip.deadband.set(0.99);
    else if (db_in <= 0.0) ip.deadband.set(0.0);

    const double P = ip.power.get();
    const double DB = ip.deadband.get();
    const double S = ip.scale.get();
    const double O = ip.offset.get();
    const bool inverse = ip.inverse.get();

    // f runs from O at the dead band's edge to S + O at full deflection; g is
    // the straight line between the same end points; h mirrors f through the
    // line's midpoint (m, L).
    const double k = rtapi_pow(DB, P - 1.0);
    const double B = -1.0 / (k - 1.0);
    const double C = 1.0 - B;
    const double A = -S / (DB - 1.0);
    const double D = (S + O) - A;
    const double m = (DB + 1.0) / 2.0;
    const double L = A * m + D;
    auto f = [&](double u) { return S * (rtapi_pow(u, P) * B + u * C) + O; };
    auto h = [&](double u) { return (L + L) - f((m + m) - u); };

    const double x = ip.in.get();
    double out;
    if (x >= 1.0) out = S + O;
    else if (-DB <= x && x <= DB) out = 0.0;
    else if (x <= -1.0) out = -S - O;
    else if (DB < x && x < 1.0) out = P == 1.0 ? x * A + D : inverse ? h(x) : f(x);
    else if (-1.0 < x && x < -DB)
        out = P == 1.0 ? -((-A) * x + D) : inverse ? -h(-x) : -(S * (rtapi_pow(-x, P) * B - x * C) + O);
    else out = 0.0; // a NaN input or dead band
    ip.out.set(out);
}

using R = stick_response_curve;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::in>("%s.in"),
                frame::pin<&R::out>("%s.out"),
                frame::pin<&R::power>("%s.power", 2.0),
                frame::pin<&R::deadband>("%s.deadband", 0.0),
                frame::pin<&R::scale>("%s.scale", 1.0),
                frame::pin<&R::offset>("%s.offset", 0.0),
                frame::pin<&R::inverse>("%s.inverse", false)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
