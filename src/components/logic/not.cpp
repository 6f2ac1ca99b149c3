// Inverter: out = NOT in.
#include "frame/module_file.hpp"

namespace {

struct not_gate {
    bit_in in;
    bit_out out;
    frame::locals local;
};

// Stateless: out is the inverse of in as read during this same call, and nothing is kept from one
// call to the next.
void update(not_gate &ip, long) { ip.out.set(!ip.in.get()); }

constexpr auto block = frame::block<not_gate>(
    frame::pins(frame::pin<&not_gate::in>("%s.in"),
                frame::pin<&not_gate::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
