// Gantry: one axis position command drives up to 7 joints, each commanded at
// position-cmd minus its own offset. While the axis searches for home, a
// joint already on its switch is held by growing its offset with the
// commanded motion, so the gantry squares itself on its switches.
//
// read:  home (with hysteresis: on when every switch is made, off when every
//        switch is released), limit (any switch), and position-fb from the
//        joint chosen to stand for the axis.
// write: offsets and joint commands.
// The two functs may run on different threads: they share the offsets, and
// the home output, through atomic words.
#include "cross_thread.hpp"
#include "frame/module_file.hpp"

namespace {

using frame::load_shared;
using frame::store_shared;

constexpr int max_joints = 7;

struct gantry {
    shared_float_out joint_pos_cmd[max_joints];
    shared_float_in joint_pos_fb[max_joints];
    shared_bit_in joint_home[max_joints];
    shared_float_out joint_offset_out[max_joints];
    shared_float_in position_cmd;
    shared_float_out position_fb;
    shared_bit_out home;
    shared_bit_out limit;
    shared_float_in search_vel;
    double joint_offset[max_joints];
    double previous_position_cmd;
    int32_t feedback_joint;
    uint8_t home_state;
    frame::locals_pincount local;
};

void read(gantry &ip, long) {
    const int n = ip.local.pincount;
    // One look at every switch, so the whole call works on one picture of them.
    bool sw[max_joints] = {};
    for (int i = 0; i < n; ++i) sw[i] = ip.joint_home[i].get();

    const bool mode = ip.home_state != 0;
    bool home = sw[0];
    bool limit = sw[0];
    for (int i = 1; i < n; ++i) {
        home = mode ? (home || sw[i]) : (home && sw[i]);
        limit = limit || sw[i];
    }
    // The outputs get their final values only: a write funct on another
    // thread never sees a half-combined home.
    ip.home.set(home);
    ip.limit.set(limit);
    ip.home_state = home ? 1 : 0;

    int fj = ip.feedback_joint;
    if (sw[fj] && !home) {
        for (int i = 0; i < n; ++i) {
            if (!sw[i]) {
                ip.position_fb.set(ip.joint_pos_fb[i].get() + load_shared(ip.joint_offset[i]));
                ip.feedback_joint = i;
                break;
            }
        }
        // every switch made: position-fb keeps its value
    } else {
        ip.position_fb.set(ip.joint_pos_fb[fj].get() + load_shared(ip.joint_offset[fj]));
    }
}

void write(gantry &ip, long) {
    const int n = ip.local.pincount;
    const double cmd = ip.position_cmd.get();
    const double delta = cmd - ip.previous_position_cmd;
    ip.previous_position_cmd = cmd;
    if (ip.search_vel.get() * delta > 0.0 && !ip.home.get()) {
        for (int i = 0; i < n; ++i)
            if (ip.joint_home[i].get()) store_shared(ip.joint_offset[i], load_shared(ip.joint_offset[i]) + delta);
    }
    machine::command_joints(ip, n, cmd);
}

constexpr auto block = frame::block<gantry>(
    frame::pins(frame::pin<&gantry::joint_pos_cmd>("%s.joint.%02d.pos-cmd"),
                frame::pin<&gantry::joint_pos_fb>("%s.joint.%02d.pos-fb"),
                frame::pin<&gantry::joint_home>("%s.joint.%02d.home"),
                frame::pin<&gantry::joint_offset_out>("%s.joint.%02d.offset"),
                frame::pin<&gantry::position_cmd>("%s.position-cmd"),
                frame::pin<&gantry::position_fb>("%s.position-fb"),
                frame::pin<&gantry::home>("%s.home"),
                frame::pin<&gantry::limit>("%s.limit"),
                frame::pin<&gantry::search_vel>("%s.search-vel")),
    frame::functs(frame::funct<read>("%s.read", frame::uses_fp),
                  frame::funct<write>("%s.write", frame::uses_fp)))
    .with_pincount(max_joints, max_joints);

} // namespace

FRAME_MODULE_PINCOUNT(block)
