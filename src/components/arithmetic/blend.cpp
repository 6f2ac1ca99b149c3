// Linear mix of two inputs: out = in1 * x + in2 * (1 - x), where x is select
// limited to [0, 1] unless open is true. A NaN select passes unlimited.
#include "frame/module_file.hpp"

namespace {

struct blend {
    float_in in1;
    float_in in2;
    float_in select;
    float_out out;
    bit_io open;
    frame::locals local;
};

void update(blend &ip, long) {
    double x = ip.select.get();
    if (!ip.open.get()) {
        if (x < 0) x = 0.0;
        if (x > 1) x = 1.0;
    }
    ip.out.set((ip.in1.get() * x) + (ip.in2.get() * (1.0 - x)));
}

constexpr auto block = frame::block<blend>(
    frame::pins(frame::pin<&blend::in1>("%s.in1"),
                frame::pin<&blend::in2>("%s.in2"),
                frame::pin<&blend::select>("%s.select"),
                frame::pin<&blend::out>("%s.out"),
                frame::pin<&blend::open>("%s.open")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
