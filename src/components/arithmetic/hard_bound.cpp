// out = in limited to [min, max]; the lower bound is tested first, so with
// min > max every input but NaN gives max, and NaN passes through.
#include "frame/module_file.hpp"

namespace {

struct hard_bound {
    float_in in;
    float_out out;
    float_in min;
    float_in max;
    frame::locals local;
};

void update(hard_bound &ip, long) {
    double x = ip.in.get();
    if (x < ip.min.get()) x = ip.min.get();
    if (x > ip.max.get()) x = ip.max.get();
    ip.out.set(x);
}

constexpr auto block = frame::block<hard_bound>(
    frame::pins(frame::pin<&hard_bound::in>("%s.in"),
                frame::pin<&hard_bound::out>("%s.out"),
                frame::pin<&hard_bound::min>("%s.min", -1.0e20),
                frame::pin<&hard_bound::max>("%s.max", 1.0e20)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
