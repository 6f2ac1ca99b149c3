// Up/down counter of rising edges on countup and countdown, with reset and
// optional wrap-around (wins) or clamping between min and max. Inputs already
// true on the first call do not count.
#include "frame/module_file.hpp"

namespace {

struct step_tally {
    bit_in countup;
    bit_in countdown;
    bit_in reset;
    s32_out count;
    bit_io clamp;
    bit_io wrap;
    s32_io max;
    s32_io min;
    uint8_t last_up;
    uint8_t last_down;
    uint8_t first;
    frame::locals local;
};

void init(step_tally &ip) {
    ip.last_up = 0;
    ip.last_down = 0;
    ip.first = 1;
}

void update(step_tally &ip, long) {
    int32_t count = ip.count.get();
    bool up = ip.countup.get();
    bool down = ip.countdown.get();
    if (ip.first) {
        ip.last_up = up;
        ip.last_down = down;
        ip.first = 0;
    }
    // The edges are summed exactly; wrap and plain counting take the low 32
    // bits, clamping limits the exact sum (so the maximum plus one stays at
    // the maximum instead of turning into the minimum).
    int64_t sum = count;
    if (!ip.last_up && up) sum += 1;
    if (!ip.last_down && down) sum -= 1;
    if (ip.reset.get()) sum = 0;
    int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(sum)); // modulo 2^32
    if (ip.wrap.get()) {
        count = wrapped;
        if (count > ip.max.get()) count = ip.min.get();
        else if (count < ip.min.get()) count = ip.max.get();
    } else if (ip.clamp.get()) {
        if (sum > ip.max.get()) count = ip.max.get();
        else if (sum < ip.min.get()) count = ip.min.get();
        else count = static_cast<int32_t>(sum);
    } else {
        count = wrapped;
    }
    ip.count.set(count);
    ip.last_up = up;
    ip.last_down = down;
}

constexpr auto block = frame::block<step_tally>(
    frame::pins(frame::pin<&step_tally::countup>("%s.countup"),
                frame::pin<&step_tally::countdown>("%s.countdown"),
                frame::pin<&step_tally::reset>("%s.reset"),
                frame::pin<&step_tally::count>("%s.count"),
                frame::pin<&step_tally::clamp>("%s.clamp"),
                frame::pin<&step_tally::wrap>("%s.wrap"),
                frame::pin<&step_tally::max>("%s.max", 2147483647),
                frame::pin<&step_tally::min>("%s.min")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
