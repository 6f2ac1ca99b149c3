// Step selector: rising edges of up and down step position by one, wrapping
// between 0 and top-position, and bit-<i> lights the output at position.
// position and top-position are io pins: values written from outside are
// honoured at the next call. n outputs, n the instance's pincount (default 6,
// up to 32); a new instance gets top-position n - 1.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

struct step_selector {
    bit_in up;
    bit_in down;
    u32_io top_position;
    s32_io position;
    bit_out bit[32];
    bool last_up;   // up at the previous call
    bool last_down; // down at the previous call
    frame::locals_pincount local;
};

void init(step_selector &ip) {
    ip.last_up = false;
    ip.last_down = false;
}

int setup(step_selector &ip, const char *, int, char *const *) {
    ip.top_position.set(static_cast<uint32_t>(ip.local.pincount - 1));
    return 0;
}

void update(step_selector &ip, long) {
    bool up = ip.up.get();
    bool down = ip.down.get();
    const int32_t was = ip.position.get();
    int32_t pos = was;
    if (up && !ip.last_up) pos = frame::wrapping_add<int32_t>(pos, 1);
    if (down && !ip.last_down) pos = frame::wrapping_sub<int32_t>(pos, 1);
    ip.last_up = up;
    ip.last_down = down;

    uint32_t top = ip.top_position.get();
    if (pos < 0) pos = static_cast<int32_t>(top);
    if (static_cast<uint32_t>(pos) > top) pos = 0;
    if (pos != was) ip.position.set(pos);

    for (int i = 0; i < ip.local.pincount; ++i) ip.bit[i].set(i == pos);
}

constexpr auto block = frame::block<step_selector>(
    frame::pins(frame::pin<&step_selector::up>("%s.up", 0),
                frame::pin<&step_selector::down>("%s.down", 0),
                frame::pin<&step_selector::top_position>("%s.top-position"),
                frame::pin<&step_selector::position>("%s.position"),
                frame::pin<&step_selector::bit>("%s.bit-%02d", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(6, 32)
    .with_init(init)
    .with_setup(setup);

} // namespace

FRAME_MODULE_PINCOUNT(block)
