// Two-input AND: out = in0 AND in1; in1 is read only when in0 is true.
#include "frame/module_file.hpp"

namespace {

struct all_high2 {
    bit_in in0;
    bit_in in1;
    bit_out out;
    frame::locals local;
};

// On the 32-bit target: three 4-byte pin fields, local_argc, local_argv.
static_assert(sizeof(void *) != 4 || sizeof(all_high2) == 20);

void update(all_high2 &ip, long) { ip.out.set(ip.in0.get() && ip.in1.get()); }

constexpr auto block = frame::block<all_high2>(
    frame::pins(frame::pin<&all_high2::in0>("%s.in0"),
                frame::pin<&all_high2::in1>("%s.in1"),
                frame::pin<&all_high2::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
