// On/off requester: every change of in (either edge) asks for the opposite of
// the device's present state (is-on) on the on or off output, and the request
// is held until is-on reports the requested state.
#include "frame/module_file.hpp"

namespace {

struct on_off_request {
    bit_in in;
    bit_in is_on;
    bit_out on;
    bit_out off;
    bool old_in;   // in at the previous call
    bool to_state; // the state last requested: true on, false off
    frame::locals local;
};

void init(on_off_request &ip) {
    ip.old_in = false;
    ip.to_state = false;
}

void update(on_off_request &ip, long) {
    bool in = ip.in.get();
    if (in != ip.old_in) {
        bool is_on = ip.is_on.get();
        ip.on.set(!is_on);
        ip.off.set(is_on);
        ip.to_state = !is_on;
    } else if (ip.to_state == ip.is_on.get()) {
        ip.on.set(false);
        ip.off.set(false);
    }
    ip.old_in = in; // the value read above: a change between two reads is not lost
}

constexpr auto block = frame::block<on_off_request>(
    frame::pins(frame::pin<&on_off_request::in>("%s.in"),
                frame::pin<&on_off_request::is_on>("%s.is-on"),
                frame::pin<&on_off_request::on>("%s.on"),
                frame::pin<&on_off_request::off>("%s.off")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
