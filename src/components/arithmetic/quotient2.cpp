// Quotient with a dead band around a zero divisor: out = in0 / in1, except
// that divisors in (-deadband, 0) give -in0 / deadband and divisors in
// [0, deadband) give in0 / deadband. out is recomputed only when an input
// differs from the pair used last time (exact comparison: NaN always differs,
// -0.0 equals +0.0), so a change of the dead band alone waits for the next
// change of an input.
#include "dead_band.hpp"
#include "frame/module_file.hpp"

namespace {

struct quotient2 {
    float_in in0;
    float_in in1;
    float_out out;
    float_io deadband;
    double last_in0; // the inputs of the last computation; 0.0 at creation
    double last_in1;
    frame::locals local;
};

void update(quotient2 &ip, long) {
    double db = arithmetic::floored_dead_band(ip.deadband);
    // Each input is read once: the pair divided is the pair remembered, so a
    // value written between two reads cannot slip past unused.
    double n = ip.in0.get();
    double d = ip.in1.get();
    if (ip.last_in0 == n && ip.last_in1 == d) return;
    if (d > -db && d < 0) ip.out.set((-n) / db);
    else if (d >= 0 && d < db) ip.out.set(n / db);
    else ip.out.set(n / d);
    ip.last_in0 = n;
    ip.last_in1 = d;
}

constexpr auto block = frame::block<quotient2>(
    frame::pins(frame::pin<&quotient2::in0>("%s.in0"),
                frame::pin<&quotient2::in1>("%s.in1"),
                frame::pin<&quotient2::out>("%s.out"),
                frame::pin<&quotient2::deadband>("%s.deadband")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
