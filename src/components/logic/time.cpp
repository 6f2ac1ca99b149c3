// Run-time clock: while start is true, adds up the thread's measured period
// and shows the total as seconds, minutes and hours.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct run_time {
    bit_in start;
    bit_in zero;
    u32_out seconds;
    u32_out minutes;
    u32_out hours;
    // Running time in nanoseconds; it stays at its total while start is false and is cleared only
    // by zero or init.
    int64_t run_ns;
    frame::locals local;
};

void update(run_time &ip, long, const funct_args *fa) {
    int32_t m = frame::funct_args_actual_period(fa);
    // Zero is checked before start, so when both are true the count restarts and this call's
    // period is added at once.
    if (ip.zero.get()) {
        ip.run_ns = 0;
        ip.seconds.set(0);
        ip.minutes.set(0);
        ip.hours.set(0);
    }
    if (ip.start.get()) {
        ip.run_ns = frame::wrapping_add<int64_t>(ip.run_ns, m);
        // Worked example: run_ns of 3723e9 gives s = 3723, so seconds 3, minutes 2 and hours 1;
        // hours are never wrapped.
        uint32_t s = frame::sat_u32(static_cast<double>(ip.run_ns) / 1000000000.0);
        ip.seconds.set(s % 60);
        ip.minutes.set((s / 60) % 60);
        ip.hours.set(s / 3600);
    }
}

void init(run_time &ip) { ip.run_ns = 0; }

constexpr auto block = frame::block<run_time>(
    frame::pins(frame::pin<&run_time::start>("%s.start", 0),
                frame::pin<&run_time::zero>("%s.zero", 0),
                frame::pin<&run_time::seconds>("%s.seconds", 0),
                frame::pin<&run_time::minutes>("%s.minutes", 0),
                frame::pin<&run_time::hours>("%s.hours", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
