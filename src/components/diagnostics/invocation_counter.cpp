// Invocation counter: count goes up by one (wrapping) at every call of
// increment and back to 0 at every call of reset. Put the two functs on
// different threads to watch how the threads interleave; an increment and a
// reset that overlap may lose either.
#include "frame/module_file.hpp"

namespace {

struct invocation_counter {
    u32_out count;
    frame::locals local;
};

// On the 32-bit target: one pin field, local_argc, local_argv.
static_assert(sizeof(void *) != 4 || sizeof(invocation_counter) == 12);

void increment(invocation_counter &ip, long) { ip.count.set(ip.count.get() + 1u); }
void reset(invocation_counter &ip, long) { ip.count.set(0); }

constexpr auto block = frame::block<invocation_counter>(
    frame::pins(frame::pin<&invocation_counter::count>("%s.count")),
    frame::functs(frame::funct<increment>("%s.increment", frame::no_fp),
                  frame::funct<reset>("%s.reset", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
