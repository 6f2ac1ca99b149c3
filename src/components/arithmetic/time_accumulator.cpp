// Integrates gain * in over time into out (the out pin holds the integral),
// with a reset to 0.0 and the bounds max then min applied on every call.
#include "frame/module_file.hpp"

namespace {

struct time_accumulator {
    float_in in;
    float_in gain;
    float_out out;
    bit_in reset;
    float_in max;
    float_in min;
    frame::locals local;
};

void update(time_accumulator &ip, long period) {
    if (ip.reset.get()) {
        ip.out.set(0.0);
    } else {
        double rate = ip.gain.get() * ip.in.get();
        double dt = static_cast<double>(period) * 1e-9;
        ip.out.set(ip.out.get() + rate * dt);
    }
    if (ip.out.get() > ip.max.get()) ip.out.set(ip.max.get());
    if (ip.out.get() < ip.min.get()) ip.out.set(ip.min.get());
}

constexpr auto block = frame::block<time_accumulator>(
    frame::pins(frame::pin<&time_accumulator::in>("%s.in"),
                frame::pin<&time_accumulator::gain>("%s.gain", 1.0),
                frame::pin<&time_accumulator::out>("%s.out"),
                frame::pin<&time_accumulator::reset>("%s.reset"),
                frame::pin<&time_accumulator::max>("%s.max", 1.0e20),
                frame::pin<&time_accumulator::min>("%s.min", -1.0e20)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
