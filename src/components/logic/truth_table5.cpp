// Five-input truth table: the inputs form an index 0..31 (in-0 the least
// significant), and out is that bit of the function word.
#include "frame/module_file.hpp"

namespace {

struct truth_table5 {
    bit_in in[5];
    bit_out out;
    u32_io function;
    frame::locals local;
};

void update(truth_table5 &ip, long) {
    unsigned index = 0;
    for (int k = 0; k < 5; ++k) index |= (ip.in[k].get() ? 1u : 0u) << k;
    ip.out.set(((ip.function.get() >> index) & 1u) != 0);
}

constexpr auto block = frame::block<truth_table5>(
    frame::pins(frame::pin<&truth_table5::in>("%s.in-%01d"),
                frame::pin<&truth_table5::out>("%s.out"),
                frame::pin<&truth_table5::function>("%s.function")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
