// Reflected binary (Gray) code to binary: out is the word whose Gray code is in.
// The value is built in a local and stored once, so a reader on another
// processor never sees a half-decoded word.
#include "frame/module_file.hpp"

namespace {

struct reflected_decode {
    u32_in in;
    u32_out out;
    frame::locals local;
};

void update(reflected_decode &ip, long) {
    uint32_t v = ip.in.get();
    uint32_t out = v;
    for (uint32_t m = v >> 1; m != 0; m >>= 1) out ^= m;
    ip.out.set(out);
}

constexpr auto block = frame::block<reflected_decode>(
    frame::pins(frame::pin<&reflected_decode::in>("%s.in"),
                frame::pin<&reflected_decode::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
