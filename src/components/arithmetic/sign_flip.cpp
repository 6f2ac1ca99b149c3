// Negation: out = -in. (The classic build reads a -0.0 input as +0.0 and so
// writes -0.0 for either zero.)
#include "frame/module_file.hpp"

namespace {

struct sign_flip {
    float_in in;
    float_out out;
    frame::locals local;
};

void update(sign_flip &ip, long) { ip.out.set(-ip.in.get()); }

constexpr auto block = frame::block<sign_flip>(
    frame::pins(frame::pin<&sign_flip::in>("%s.in"),
                frame::pin<&sign_flip::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
