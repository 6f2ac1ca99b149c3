// Binary to reflected binary (Gray) code: out = (in >> 1) XOR in.
#include "frame/module_file.hpp"

namespace {

struct reflected_encode {
    u32_in in;
    u32_out out;
    frame::locals local;
};

void update(reflected_encode &ip, long) {
    uint32_t v = ip.in.get();
    ip.out.set((v >> 1) ^ v);
}

constexpr auto block = frame::block<reflected_encode>(
    frame::pins(frame::pin<&reflected_encode::in>("%s.in"),
                frame::pin<&reflected_encode::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
