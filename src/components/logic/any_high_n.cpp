// n-input OR: out is true when any of in0..in<n-1> is; the reads stop at the
// first true input. n is the instance's pincount (default 2, up to 16).
#include "frame/module_file.hpp"

namespace {

struct any_high_n {
    bit_in in[16];
    bit_out out;
    frame::locals_pincount local;
};

// On the 32-bit target: 17 pin fields, local_argc, local_argv, local_pincount.
static_assert(sizeof(void *) != 4 || sizeof(any_high_n) == 80);

void update(any_high_n &ip, long) {
    bool r = false;
    for (int i = 0; i < ip.local.pincount && !r; ++i) r = ip.in[i].get();
    ip.out.set(r);
}

constexpr auto block = frame::block<any_high_n>(
    frame::pins(frame::pin<&any_high_n::in>("%s.in%01d"),
                frame::pin<&any_high_n::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT(block)
