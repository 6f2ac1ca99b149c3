// Cycle jitter meter: the time between two calls of its thread, the shortest
// and longest such time, the jitter (the larger deviation of either from the
// period), and the sum and average of how late the late calls were.
//
// After creation and after each reset the next call only stores the time,
// the one after it takes the first sample. A reset clears min, max, jitter,
// avgerr and out but neither err nor the count of late calls.
#include <limits>

#include "frame/module_file.hpp"

namespace {

struct cycle_jitter_meter {
    s32_out out;
    s32_out err;
    s32_out min;
    s32_out max;
    s32_out jitter;
    s32_out avgerr;
    bit_in reset;
    int64_t last_time;    // clock reading of the previous call; 0: none
    int32_t first_sample; // set: the next sample is the first
    int32_t late_count;   // one more than the number of late calls
    frame::locals local;
};

constexpr int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

void init(cycle_jitter_meter &ip) {
    ip.first_sample = 1;
    ip.late_count = 1;
}

void update(cycle_jitter_meter &ip, long period) {
    const int64_t now = rtapi_get_time();
    const int64_t p = period;
    const int64_t between = frame::wrapping_sub(now, ip.last_time);
    const int64_t late = frame::wrapping_sub(between, p);
    ip.out.set(low32(between));

    if (ip.last_time != 0) {
        if (late > 0) ip.err.set(frame::wrapping_add(ip.err.get(), low32(late)));
        if (ip.first_sample) {
            ip.first_sample = 0;
            ip.max.set(low32(between));
            ip.min.set(low32(between));
            ip.jitter.set(0);
        } else {
            if (between < static_cast<int64_t>(ip.min.get())) ip.min.set(low32(between));
            if (static_cast<int64_t>(ip.max.get()) < between) ip.max.set(low32(between));
            const int32_t p32 = static_cast<int32_t>(period);
            const int32_t over = frame::wrapping_sub(ip.max.get(), p32);
            const int32_t under = frame::wrapping_sub(p32, ip.min.get());
            ip.jitter.set(over > under ? over : under);
        }
        // The count stops at its largest value: wrapped, it would come to 0
        // (a division by zero) through the negative numbers.
        if (late > 0 && ip.late_count != std::numeric_limits<int32_t>::max()) ++ip.late_count;
        // Whatever may have put a count of 0 or below here, never divide by
        // it (nor INT32_MIN by -1).
        ip.avgerr.set(ip.late_count > 0 ? ip.err.get() / ip.late_count : 0);
    }

    if (ip.reset.get()) {
        ip.first_sample = 1;
        ip.avgerr.set(0);
        ip.min.set(0);
        ip.max.set(0);
        ip.jitter.set(0);
        ip.out.set(0);
        ip.last_time = 0;
    } else {
        ip.last_time = now;
    }
}

using R = cycle_jitter_meter;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::out>("%s.out"),
                frame::pin<&R::err>("%s.err", 0),
                frame::pin<&R::min>("%s.min", 0),
                frame::pin<&R::max>("%s.max", 0),
                frame::pin<&R::jitter>("%s.jitter", 0),
                frame::pin<&R::avgerr>("%s.avgerr", 0),
                frame::pin<&R::reset>("%s.reset")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
