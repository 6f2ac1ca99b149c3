// Clocked bit store (D flip-flop with set and reset): reset clears out, else
// set sets it, else a rising edge of clk stores data. When none applies out
// is left alone, so a value written into the io pin from outside stays.
#include "frame/module_file.hpp"

namespace {

struct clocked_store {
    bit_in data;
    bit_in clk;
    bit_in set;
    bit_in reset;
    bit_io out;
    bool last_clk; // clk at the previous call; the zero-filled record starts it false
    frame::locals local;
};

void update(clocked_store &ip, long) {
    bool clk = ip.clk.get();
    if (ip.reset.get()) ip.out.set(false);
    else if (ip.set.get()) ip.out.set(true);
    else if (clk && !ip.last_clk) ip.out.set(ip.data.get());
    ip.last_clk = clk; // the value read above: an edge between two reads is not lost
}

constexpr auto block = frame::block<clocked_store>(
    frame::pins(frame::pin<&clocked_store::data>("%s.data"),
                frame::pin<&clocked_store::clk>("%s.clk"),
                frame::pin<&clocked_store::set>("%s.set"),
                frame::pin<&clocked_store::reset>("%s.reset"),
                frame::pin<&clocked_store::out>("%s.out")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
