// Push-button toggle: out flips on the debounce-th consecutive pressed call;
// the next flip needs the press counter to have run back down to 0. out is
// an io pin and is read back, so a value written from outside is flipped.
#include "frame/module_file.hpp"

namespace {

struct toggle {
    bit_in in;
    bit_io out;
    u32_io debounce;
    uint32_t debounce_count; // consecutive pressed calls, 0 to debounce
    bool debounced;          // the press has been accepted
    frame::locals local;
};

constexpr uint32_t debounce_max = 10000;
constexpr uint32_t debounce_fallback = 2;

void init(toggle &ip) {
    ip.debounce_count = 0;
    ip.debounced = false;
}

void update(toggle &ip, long) {
    uint32_t debounce = ip.debounce.get();
    if (debounce == 0 || debounce > debounce_max) {
        // Corrected in the pin so other users of it see the value in force.
        debounce = debounce_fallback;
        ip.debounce.set(debounce);
    }
    if (ip.in.get()) {
        ++ip.debounce_count; // at most debounce_max + 1: no overflow
        if (ip.debounce_count >= debounce) {
            ip.debounce_count = debounce;
            if (!ip.debounced) ip.out.set(!ip.out.get());
            ip.debounced = true;
        }
    } else {
        if (ip.debounce_count > 0) --ip.debounce_count;
        if (ip.debounce_count == 0) ip.debounced = false;
    }
}

constexpr auto block = frame::block<toggle>(
    frame::pins(frame::pin<&toggle::in>("%s.in"),
                frame::pin<&toggle::out>("%s.out"),
                frame::pin<&toggle::debounce>("%s.debounce", debounce_fallback)),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
