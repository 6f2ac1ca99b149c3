// Bias away from zero: out = in - amount below zero, in + amount above zero,
// in itself at zero (either sign). A NaN input writes nothing: out keeps its
// value.
#include "frame/module_file.hpp"

namespace {

struct sign_bias {
    float_in in;
    float_out out;
    float_io amount;
    frame::locals local;
};

void update(sign_bias &ip, long) {
    // in is read once, so the value tested is the value biased.
    double x = ip.in.get();
    if (x == 0) ip.out.set(x);
    else if (x < 0) ip.out.set(x - ip.amount.get());
    else if (x > 0) ip.out.set(x + ip.amount.get());
}

constexpr auto block = frame::block<sign_bias>(
    frame::pins(frame::pin<&sign_bias::in>("%s.in"),
                frame::pin<&sign_bias::out>("%s.out"),
                frame::pin<&sign_bias::amount>("%s.amount")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
