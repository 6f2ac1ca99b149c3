// Station positioner: turns a rotary table or tool changer to a commanded
// station by switching the drive on in the right direction and counting the
// rising edges of an index switch, with a brake output and a home-setting
// input. States: 0 disabled, 1 ready, 2 starting a move (one call),
// 3 moving, 4 setting home (one call). Stations are plain integers.
#include "frame/convert.hpp"
#include "frame/module_file.hpp"

namespace {

// One station changer's pins and the state it keeps between calls. Station numbers use wrapping
// 32-bit arithmetic; `station_state` holds one of the `state` values below.
struct station_positioner {
    s32_in index_cmd;
    bit_in index_switch;
    bit_in start;
    bit_in enable;
    bit_in set_home;
    s32_out index_fb;
    bit_in pulse_inc;
    bit_in pulse_dec;
    bit_out drive_on;
    bit_out drive_dir;
    bit_out drive_brake;
    bit_out active;
    u32_out component_state;
    int32_t current_station;
    int32_t target_station;
    // Set only when a move starts and cleared only by `stop_drive`; the `active` output follows it
    // at the end of every call.
    uint8_t drive_active;
    // Each call's inputs, kept as 0 or 1 so that the next call can find rising edges; `edge`
    // treats any value other than 1 as low.
    uint8_t previous_start, previous_set_home, previous_index_switch, previous_pulse_inc, previous_pulse_dec;
    // Latched when a move starts; it decides whether each index edge counts the station up or
    // down.
    uint8_t moving_up;
    int32_t station_state;
    frame::locals local;
};

// These values are also what the `component-state` output shows.
enum state : int32_t { disabled = 0, ready = 1, starting = 2, moving = 3, setting_home = 4 };

// Used both when the component is disabled and when a move arrives: the drive is switched off and
// the brake applied.
void stop_drive(station_positioner &ip) {
    ip.drive_on.set(false);
    ip.drive_brake.set(true);
    ip.drive_active = 0;
}

void update(station_positioner &ip, long) {
    // Every input is read once; the same values serve the edges of the next
    // call, so a pulse that arrives during this call is seen next time.
    const bool enable = ip.enable.get();
    const int32_t index_cmd = ip.index_cmd.get();
    const bool start = ip.start.get();
    const bool set_home = ip.set_home.get();
    const bool index_switch = ip.index_switch.get();
    const bool pulse_inc = ip.pulse_inc.get();
    const bool pulse_dec = ip.pulse_dec.get();
    // True only on a low-to-high change, so a `start` held high across many calls begins one move.
    auto edge = [](bool now, uint8_t before) { return now && before != 1; };

    // The drive is stopped on every disabled call, whatever the state. Leaving `disabled` takes
    // one call, and a `start` that rises in the call that enables is recorded as already seen, so
    // it starts nothing.
    if (!enable) {
        stop_drive(ip);
        ip.active.set(false);
        ip.station_state = disabled;
    } else {
        switch (ip.station_state) {
        case disabled:
            ip.station_state = ready;
            break;
        case ready:
            // a later match overrides an earlier one
            if (edge(pulse_inc, ip.previous_pulse_inc)) {
                // Wraps rather than overflowing: INT32_MAX + 1 gives INT32_MIN.
                ip.target_station = frame::wrapping_add<int32_t>(ip.current_station, 1);
                ip.station_state = starting;
            }
            if (edge(pulse_dec, ip.previous_pulse_dec)) {
                ip.target_station = frame::wrapping_sub<int32_t>(ip.current_station, 1);
                ip.station_state = starting;
            }
            if (edge(set_home, ip.previous_set_home)) ip.station_state = setting_home;
            // Because `start` is tested last, it wins when it rises in the same call as a pulse or
            // `set-home`: the target is then `index-cmd`.
            if (edge(start, ip.previous_start)) {
                ip.target_station = index_cmd;
                ip.station_state = starting;
            }
            break;
        case starting: {
            // The sign gives the direction. With current 2, a target of 5 gives 3 (up) and a
            // target of 0 gives -2 (down). A target equal to current goes back to ready without
            // touching the drive.
            const int32_t d = frame::wrapping_sub(ip.target_station, ip.current_station);
            if (d == 0) {
                ip.station_state = ready;
            } else {
                ip.moving_up = d > 0 ? 1 : 0;
                ip.drive_dir.set(ip.moving_up != 0);
                ip.drive_brake.set(false);
                ip.drive_on.set(true);
                ip.drive_active = 1;
                ip.station_state = moving;
            }
            break;
        }
        case moving:
            // Index edges count only in this state; in the other states they are only recorded.
            // The move ends on the edge that makes the current station equal the target.
            if (edge(index_switch, ip.previous_index_switch)) {
                ip.current_station = ip.moving_up ? frame::wrapping_add<int32_t>(ip.current_station, 1)
                                                  : frame::wrapping_sub<int32_t>(ip.current_station, 1);
                if (ip.current_station == ip.target_station) {
                    stop_drive(ip);
                    ip.station_state = ready;
                }
            }
            break;
        case setting_home:
            // Uses the `index-cmd` read in this call, one call after the `set-home` edge.
            ip.current_station = index_cmd;
            ip.station_state = ready;
            break;
        }
    }
    // Updated in every state, including disabled, so edges are always taken against the previous
    // call.
    ip.previous_start = start;
    ip.previous_pulse_inc = pulse_inc;
    ip.previous_pulse_dec = pulse_dec;
    ip.previous_set_home = set_home;
    ip.previous_index_switch = index_switch;
    ip.index_fb.set(ip.current_station);
    ip.component_state.set(static_cast<uint32_t>(ip.station_state));
    ip.active.set(ip.drive_active != 0);
}

using R = station_positioner;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::index_cmd>("%s.index-cmd", 0),
                frame::pin<&R::index_switch>("%s.index-switch", 0),
                frame::pin<&R::start>("%s.start", 0),
                frame::pin<&R::enable>("%s.enable", 0),
                frame::pin<&R::set_home>("%s.set-home", 0),
                frame::pin<&R::index_fb>("%s.index-fb", 0),
                frame::pin<&R::pulse_inc>("%s.pulse-inc", 0),
                frame::pin<&R::pulse_dec>("%s.pulse-dec", 0),
                frame::pin<&R::drive_on>("%s.drive-on", 0),
                frame::pin<&R::drive_dir>("%s.drive-dir", 0),
                frame::pin<&R::drive_brake>("%s.drive-brake", 0),
                frame::pin<&R::active>("%s.active", 0),
                frame::pin<&R::component_state>("%s.component-state")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
