// Watchdog over up to eight heartbeat inputs: each must change before its
// timeout runs out, else ok-out drops until enable rises again.
//   process:      counts each input's time down, reloads it on a change;
//   set-timeouts: converts the timeout pins and re-arms on an enable edge.
// The two functs may run on different threads; the countdowns and converted
// timeouts they share are accessed as atomic words.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"
#include "frame/shared_word.hpp"

namespace {

using frame::load_shared;
using frame::store_shared;

struct watchdog {
    bit_in input[8];
    bit_out ok_out;
    bit_in enable;
    float_io timeout[8];
    int32_t secs_left[8];
    int32_t ns_left[8];
    int32_t timeout_secs[8];
    int32_t timeout_ns[8];
    bool last_in[8];
    double last_timeout[8];
    bool last_enable;
    frame::locals_pincount local;
};

void process(watchdog &ip, long period) {
    if (!ip.enable.get() || !ip.ok_out.get()) return;
    bool timed_out = false;
    for (int i = 0; i < ip.local.pincount; ++i) {
        bool in = ip.input[i].get();
        if (in == ip.last_in[i]) {
            int32_t ns = frame::wrapping_sub<int32_t>(load_shared(ip.ns_left[i]), static_cast<int32_t>(period));
            int32_t secs = load_shared(ip.secs_left[i]);
            if (ns < 0) {
                ns = frame::wrapping_add<int32_t>(ns, 1000000000);
                if (secs > 0) {
                    --secs;
                } else {
                    secs = 0;
                    ns = 0;
                    timed_out = true;
                }
            }
            store_shared(ip.secs_left[i], secs);
            store_shared(ip.ns_left[i], ns);
        } else {
            store_shared(ip.secs_left[i], load_shared(ip.timeout_secs[i]));
            store_shared(ip.ns_left[i], load_shared(ip.timeout_ns[i]));
        }
        ip.last_in[i] = in;
    }
    if (timed_out) ip.ok_out.set(false);
}

void set_timeouts(watchdog &ip, long) {
    for (int i = 0; i < ip.local.pincount; ++i) {
        double x = ip.timeout[i].get();
        if (x < 0) x = 0; // the pin itself is left as it is
        if (x != ip.last_timeout[i]) { // a NaN always differs
            ip.last_timeout[i] = x;
            int32_t secs = frame::sat_s32(x);
            store_shared(ip.timeout_secs[i], secs);
            store_shared(ip.timeout_ns[i], frame::sat_s32((x - secs) * 1000000000.0));
        }
    }
    bool enable = ip.enable.get();
    if (!ip.ok_out.get() && enable && !ip.last_enable) {
        for (int i = 0; i < ip.local.pincount; ++i) {
            store_shared(ip.secs_left[i], load_shared(ip.timeout_secs[i]));
            store_shared(ip.ns_left[i], load_shared(ip.timeout_ns[i]));
        }
        ip.ok_out.set(true);
    }
    ip.last_enable = enable;
}

void init(watchdog &ip) { ip.last_enable = false; }

constexpr auto block = frame::block<watchdog>(
    frame::pins(frame::pin<&watchdog::input>("%s.input-%02d"),
                frame::pin<&watchdog::ok_out>("%s.ok-out", 0),
                frame::pin<&watchdog::enable>(frame::accessor_build ? "%s.enable" : "%s.enable-in", 0),
                frame::pin<&watchdog::timeout>("%s.timeout-%02d")),
    frame::functs(frame::funct<process>("%s.process", frame::uses_fp),
                  frame::funct<set_timeouts>("%s.set-timeouts", frame::uses_fp)))
    .with_pincount(1, 8)
    .with_init(init);

} // namespace

FRAME_MODULE_PINCOUNT_DESC(block, "Index used by all arrays of pins and variables")
