// Halt guard: latches a fault whenever ok-in is false or fault-in is true;
// a rising edge of reset on a call without fault clears it. While no fault
// is latched the watchdog output toggles on every call.
#include "frame/module_file.hpp"

namespace {

struct halt_guard {
    bit_in ok_in;
    bit_in fault_in;
    bit_in reset;
    bit_out ok_out;
    bit_out fault_out;
    bit_out watchdog;
    bool last_reset;
    frame::locals local;
};

void update(halt_guard &ip, long) {
    bool reset = ip.reset.get();
    if (ip.ok_in.get() && !ip.fault_in.get()) {
        if (reset && !ip.last_reset) {
            ip.ok_out.set(true);
            ip.fault_out.set(false);
        }
        if (ip.ok_out.get()) ip.watchdog.set(!ip.watchdog.get());
    } else {
        ip.ok_out.set(false);
        ip.fault_out.set(true);
    }
    ip.last_reset = reset;
}

constexpr auto block = frame::block<halt_guard>(
    frame::pins(frame::pin<&halt_guard::ok_in>("%s.ok-in"),
                frame::pin<&halt_guard::fault_in>("%s.fault-in"),
                frame::pin<&halt_guard::reset>("%s.reset"),
                frame::pin<&halt_guard::ok_out>("%s.ok-out"),
                frame::pin<&halt_guard::fault_out>("%s.fault-out"),
                frame::pin<&halt_guard::watchdog>("%s.watchdog")),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)));

} // namespace

FRAME_MODULE(block)
