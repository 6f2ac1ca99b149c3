// Click-sequence detector: counts one to four presses of a button that follow
// each other within max-space-ns, each press no longer than max-hold-ns. Each
// release raises the running count's output (single-click ... quadruple-click)
// and a gap past max-space-ns raises the exact count's "-only" output; every
// output stays true for output-hold-ns. A press held too long, or a fifth
// press, abandons the sequence until the button is released.
#include <cstdint>

#include "frame/module_file.hpp"

namespace {

constexpr int outputs = 8;

struct tap_sequence {
    bit_in in;
    bit_out single_click;
    bit_out single_click_only;
    bit_out double_click;
    bit_out double_click_only;
    bit_out triple_click;
    bit_out triple_click_only;
    bit_out quadruple_click;
    bit_out quadruple_click_only;
    s32_out state;
    bit_io invert_input;
    u32_io max_hold_ns;
    u32_io max_space_ns;
    u32_io output_hold_ns;
    uint32_t sequence_state;        // 0 idle; odd: press n held; even: gap after press n; 9 wait for release
    uint32_t elapsed_ns;            // since the last transition, saturating
    uint32_t limit_ns;              // the time-out of the current state
    uint32_t hold_left_ns[outputs]; // per output, in pin order; not 0 while the output's hold runs
    frame::locals local;
};

// On the 32-bit target: 14 pin fields, 11 state words, local_argc, local_argv.
static_assert(sizeof(void *) != 4 || sizeof(tap_sequence) == 108);

// The outputs in pin order: running count and exact count for 1 to 4 presses.
constexpr bit_out tap_sequence::*output_pin[outputs] = {
    &tap_sequence::single_click, &tap_sequence::single_click_only,
    &tap_sequence::double_click, &tap_sequence::double_click_only,
    &tap_sequence::triple_click, &tap_sequence::triple_click_only,
    &tap_sequence::quadruple_click, &tap_sequence::quadruple_click_only};

void init(tap_sequence &ip) {
    ip.sequence_state = 0;
    ip.elapsed_ns = 0;
    ip.limit_ns = 0;
    for (int k = 0; k < outputs; ++k) ip.hold_left_ns[k] = 0;
}

void raise_output(tap_sequence &ip, int k) {
    (ip.*output_pin[k]).set(true);
    // A hold of 0 counts as 1 ns: the counter stays non-zero, so the output
    // is still cleared, on the next call, instead of staying true for good.
    const uint32_t hold = ip.output_hold_ns.get();
    ip.hold_left_ns[k] = hold != 0 ? hold : 1;
}

void start_press(tap_sequence &ip, uint32_t next) {
    ip.sequence_state = next;
    ip.elapsed_ns = 0;
    ip.limit_ns = ip.max_hold_ns.get();
}

// A gap after press n (1 to 4) raises that count's running output.
void start_gap(tap_sequence &ip, uint32_t next) {
    ip.sequence_state = next;
    ip.elapsed_ns = 0;
    ip.limit_ns = ip.max_space_ns.get();
    raise_output(ip, static_cast<int>(next) - 2); // 2 -> single-click, 4 -> double-click, ...
}

void update(tap_sequence &ip, long period) {
    const uint32_t p = static_cast<uint32_t>(period);
    bool pressed = ip.in.get() != ip.invert_input.get();

    // Saturates rather than wraps, so a limit close to 2^32 ns still times out.
    if (ip.sequence_state != 0) ip.elapsed_ns = ip.elapsed_ns > UINT32_MAX - p ? UINT32_MAX : ip.elapsed_ns + p;

    for (int k = 0; k < outputs; ++k) {
        if (ip.hold_left_ns[k] == 0) continue;
        if (ip.hold_left_ns[k] > p) {
            ip.hold_left_ns[k] -= p;
        } else {
            ip.hold_left_ns[k] = 0;
            (ip.*output_pin[k]).set(false);
        }
    }

    switch (ip.sequence_state) {
    case 0: case 2: case 4: case 6:
        if (pressed) start_press(ip, ip.sequence_state + 1);
        break;
    case 1: case 3: case 5: case 7:
        if (!pressed) start_gap(ip, ip.sequence_state + 1);
        break;
    case 8: // a fifth press abandons the sequence; the timer runs on unchanged
        if (pressed) ip.sequence_state = 9;
        break;
    case 9:
        if (!pressed) ip.sequence_state = 0;
        break;
    default:
        ip.sequence_state = 0;
        break;
    }

    if (ip.sequence_state != 0 && ip.sequence_state != 9 && ip.elapsed_ns > ip.limit_ns) {
        if (pressed) {
            ip.sequence_state = 9; // held too long: wait for the release
        } else {
            switch (ip.sequence_state) {
            case 2: case 4: case 6: case 8:
                raise_output(ip, static_cast<int>(ip.sequence_state) - 1); // 2 -> single-click-only, ...
                break;
            default:
                break;
            }
            ip.sequence_state = 0;
        }
    }

    ip.state.set(static_cast<int32_t>(ip.sequence_state));
}

constexpr auto block = frame::block<tap_sequence>(
    frame::pins(frame::pin<&tap_sequence::in>("%s.in"),
                frame::pin<&tap_sequence::single_click>("%s.single-click"),
                frame::pin<&tap_sequence::single_click_only>("%s.single-click-only"),
                frame::pin<&tap_sequence::double_click>("%s.double-click"),
                frame::pin<&tap_sequence::double_click_only>("%s.double-click-only"),
                frame::pin<&tap_sequence::triple_click>("%s.triple-click"),
                frame::pin<&tap_sequence::triple_click_only>("%s.triple-click-only"),
                frame::pin<&tap_sequence::quadruple_click>("%s.quadruple-click"),
                frame::pin<&tap_sequence::quadruple_click_only>("%s.quadruple-click-only"),
                frame::pin<&tap_sequence::state>("%s.state"),
                frame::pin<&tap_sequence::invert_input>("%s.invert-input", 0),
                frame::pin<&tap_sequence::max_hold_ns>("%s.max-hold-ns", 250000000u),
                frame::pin<&tap_sequence::max_space_ns>("%s.max-space-ns", 250000000u),
                frame::pin<&tap_sequence::output_hold_ns>("%s.output-hold-ns", 100000000u)),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
