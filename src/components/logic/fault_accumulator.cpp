// Error accumulator: count rises by harm on calls with error-in and falls by
// heal otherwise, within [min, max]; at threshold the error is reported,
// latched until a reset edge when latching is set. The count lives in the
// count pin and is read back each call.
#include "frame/module_file.hpp"

namespace {

struct fault_accumulator {
    bit_in error_in;
    s32_in heal;
    s32_in harm;
    bit_in latching;
    bit_in reset;
    s32_in threshold;
    s32_in min;
    s32_in max;
    bit_in enable;
    s32_out count;
    bit_out error_out;
    bit_out ok_out;
    bool last_reset;
    frame::locals local;
};

void update(fault_accumulator &ip, long) {
    bool reset = ip.reset.get();
    if (!ip.enable.get()) {
        bool e = ip.error_in.get();
        ip.error_out.set(e);
        ip.ok_out.set(!e);
        ip.count.set(0);
    } else {
        if (reset != ip.last_reset && reset) {
            ip.count.set(0);
            ip.error_out.set(false);
            ip.ok_out.set(true);
        }
        // In 64 bits: a sum past the s32 range clamps instead of wrapping.
        int64_t count = ip.count.get();
        count += ip.error_in.get() ? int64_t(ip.harm.get()) : -int64_t(ip.heal.get());
        int64_t lo = ip.min.get(), hi = ip.max.get();
        if (count < lo) count = lo;
        if (count > hi) count = hi; // min > max gives max
        ip.count.set(static_cast<int32_t>(count));
        if (count >= ip.threshold.get()) {
            ip.error_out.set(true);
            ip.ok_out.set(false);
        } else if (!ip.latching.get()) {
            ip.error_out.set(false);
            ip.ok_out.set(true);
        }
    }
    ip.last_reset = reset;
}

void init(fault_accumulator &ip) { ip.last_reset = false; }

constexpr auto block = frame::block<fault_accumulator>(
    frame::pins(frame::pin<&fault_accumulator::error_in>("%s.error-in", 0),
                frame::pin<&fault_accumulator::heal>("%s.heal", 1),
                frame::pin<&fault_accumulator::harm>("%s.harm", 1),
                frame::pin<&fault_accumulator::latching>("%s.latching", 1),
                frame::pin<&fault_accumulator::reset>("%s.reset", 0),
                frame::pin<&fault_accumulator::threshold>("%s.threshold", 100),
                frame::pin<&fault_accumulator::min>("%s.min", 0),
                frame::pin<&fault_accumulator::max>("%s.max", 1000),
                frame::pin<&fault_accumulator::enable>("%s.enable", 1),
                frame::pin<&fault_accumulator::count>("%s.count", 0),
                frame::pin<&fault_accumulator::error_out>("%s.error-out", 0),
                frame::pin<&fault_accumulator::ok_out>("%s.ok-out", 1)),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
