// Running mean, sample variance and sample count of `in` while enable is
// true (Welford's update); every rising edge of enable starts a new run.
// While enable is false the outputs hold.
#include "frame/module_file.hpp"

namespace {

struct running_moments {
    float_in in;
    bit_in enable;
    float_out mean;
    float_out variance;
    u32_out n;          // the sample count, read back as the block's counter
    uint8_t last_enable; // enable as seen by the previous call, 0 or 1
    double squares_sum;  // sum of squared deviations from the mean
    double deviation;    // this sample's deviation from the mean before the update
    frame::locals local;
};

void init(running_moments &ip) {
    ip.last_enable = 0;
    ip.squares_sum = 0.0;
    ip.deviation = 0.0;
}

void update(running_moments &ip, long) {
    bool enable = ip.enable.get();
    if (enable != (ip.last_enable != 0) && enable) {
        ip.mean.set(0.0);
        ip.n.set(0);
        ip.squares_sum = 0.0;
    }
    if (enable) {
        // The count stops at its maximum: a count wrapped to 0 would divide
        // the mean by zero and leave it NaN for the rest of the run.
        uint32_t n = ip.n.get();
        if (n != UINT32_MAX) ++n;
        ip.n.set(n);
        ip.deviation = ip.in.get() - ip.mean.get();
        ip.mean.set(ip.mean.get() + ip.deviation / static_cast<double>(ip.n.get()));
        ip.squares_sum = ip.squares_sum + ip.deviation * (ip.in.get() - ip.mean.get());
        uint32_t dof = ip.n.get() - 1u;
        ip.variance.set(ip.squares_sum / static_cast<double>(dof));
    }
    ip.last_enable = enable ? 1 : 0;
}

constexpr auto block = frame::block<running_moments>(
    frame::pins(frame::pin<&running_moments::in>("%s.in"),
                frame::pin<&running_moments::enable>("%s.enable"),
                frame::pin<&running_moments::mean>("%s.mean"),
                frame::pin<&running_moments::variance>("%s.variance"),
                frame::pin<&running_moments::n>("%s.n")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
