// Tandem axis squaring: gantry coupling for up to 7 joints that grows the
// offsets only while homing is set, and once home lets each joint back off
// its switch by its own home-offset: a joint that left its switch still
// counts as home until its feedback has moved home-offset past the point
// where the switch released, and joints done backing off are held while the
// others continue. The home output alternates the combining rule: while it
// is 0 home is the AND of the joints, while it is 1 the OR.
// The read and write functs may run on different threads: they share the
// offsets, the joints' home state and the home output through atomic words.
#include "cross_thread.hpp"
#include "frame/module_file.hpp"

namespace {

using frame::load_shared;
using frame::store_shared;

constexpr int max_joints = 7;

struct tandem_axis_squaring {
    shared_float_out joint_pos_cmd[max_joints];
    shared_float_in joint_pos_fb[max_joints];
    shared_bit_in joint_home[max_joints];
    shared_float_in joint_home_offset[max_joints];
    shared_float_out joint_offset_out[max_joints];
    shared_float_in position_cmd;
    shared_float_out position_fb;
    shared_bit_in homing;
    shared_bit_out home;
    shared_bit_out limit;
    shared_float_in search_vel;
    double joint_offset[max_joints];
    double previous_position_cmd;
    int32_t feedback_joint;
    int32_t last_switch[max_joints];
    int32_t joint_homed[max_joints];
    double backoff_target[max_joints];
    frame::locals_pincount local;
};

void read(tandem_axis_squaring &ip, long) {
    const int n = ip.local.pincount;
    const bool h = ip.home.get();
    bool home = !h; // the identity of AND while home was 0, of OR while it was 1
    bool limit = false;
    bool sw[max_joints] = {};
    double fb[max_joints] = {};
    for (int i = 0; i < n; ++i) {
        sw[i] = ip.joint_home[i].get();
        fb[i] = ip.joint_pos_fb[i].get();
        const int32_t s = sw[i] ? 1 : 0;
        if (!h) {
            store_shared(ip.joint_homed[i], s);
            home = home && s;
            ip.last_switch[i] = s;
        } else {
            if (s != ip.last_switch[i]) {
                ip.last_switch[i] = s;
                ip.backoff_target[i] = fb[i] + ip.joint_home_offset[i].get();
            }
            const int32_t homed = (s || fb[i] < ip.backoff_target[i]) ? 1 : 0;
            store_shared(ip.joint_homed[i], homed);
            home = home || homed;
        }
        limit = limit || sw[i];
    }
    // Final values only, so a write funct on another thread never sees a
    // half-combined home.
    ip.home.set(home);
    ip.limit.set(limit);
    for (int i = 0; i < n; ++i) {
        if (sw[i] == home) {
            ip.feedback_joint = i;
            break;
        }
    }
    const int fj = ip.feedback_joint; // always one of joints 0 to n - 1
    ip.position_fb.set(fb[fj] + load_shared(ip.joint_offset[fj]));
}

void write(tandem_axis_squaring &ip, long) {
    const int n = ip.local.pincount;
    const double cmd = ip.position_cmd.get();
    const double delta = cmd - ip.previous_position_cmd;
    ip.previous_position_cmd = cmd;
    const bool home = ip.home.get();
    if (ip.homing.get() && (ip.search_vel.get() * delta > 0.0 || home)) {
        const int32_t h = home ? 1 : 0;
        for (int i = 0; i < n; ++i)
            if (load_shared(ip.joint_homed[i]) != h)
                store_shared(ip.joint_offset[i], load_shared(ip.joint_offset[i]) + delta);
    }
    machine::command_joints(ip, n, cmd);
}

constexpr auto block = frame::block<tandem_axis_squaring>(
    frame::pins(frame::pin<&tandem_axis_squaring::joint_pos_cmd>("%s.joint.%02d.pos-cmd"),
                frame::pin<&tandem_axis_squaring::joint_pos_fb>("%s.joint.%02d.pos-fb"),
                frame::pin<&tandem_axis_squaring::joint_home>("%s.joint.%02d.home"),
                frame::pin<&tandem_axis_squaring::joint_home_offset>("%s.joint.%02d.home-offset"),
                frame::pin<&tandem_axis_squaring::joint_offset_out>("%s.joint.%02d.offset"),
                frame::pin<&tandem_axis_squaring::position_cmd>("%s.position-cmd"),
                frame::pin<&tandem_axis_squaring::position_fb>("%s.position-fb"),
                frame::pin<&tandem_axis_squaring::homing>("%s.homing"),
                frame::pin<&tandem_axis_squaring::home>("%s.home"),
                frame::pin<&tandem_axis_squaring::limit>("%s.limit"),
                frame::pin<&tandem_axis_squaring::search_vel>("%s.search-vel")),
    frame::functs(frame::funct<read>("%s.read", frame::uses_fp),
                  frame::funct<write>("%s.write", frame::uses_fp)))
    .with_pincount(max_joints, max_joints);

} // namespace

FRAME_MODULE_PINCOUNT(block)
