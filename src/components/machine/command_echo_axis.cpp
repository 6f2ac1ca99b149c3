// Command echo axis: publishes the pin set of a step-pulse generator but only
// hands the position command back as the position feedback, one call later:
// the read funct latches position-cmd, the write funct publishes the latch.
// All other pins are published and never touched. The two functs may run on
// different threads; the latch is an atomic word.
#include "cross_thread.hpp"
#include "frame/module_file.hpp"

namespace {

using frame::load_shared;
using frame::store_shared;

struct command_echo_axis {
    s32_in rawcounts;
    s32_out counts;
    float_in position_scale;
    shared_float_in position_cmd;
    float_in velocity_cmd;
    bit_in enable;
    shared_float_out position_fb;
    float_in frequency;
    float_io maxvel;
    float_io maxaccel;
    u32_io steplen;
    u32_io stepspace;
    u32_io dirsetup;
    u32_io dirhold;
    u32_io dirdelay;
    bit_out step;
    bit_out dir;
    bit_out up;
    bit_out down;
    double latched_position_cmd;
    frame::locals local;
};

void read(command_echo_axis &ip, long) { store_shared(ip.latched_position_cmd, ip.position_cmd.get()); }

void write(command_echo_axis &ip, long) { ip.position_fb.set(load_shared(ip.latched_position_cmd)); }

using R = command_echo_axis;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::rawcounts>("%s.rawcounts"),
                frame::pin<&R::counts>("%s.counts"),
                frame::pin<&R::position_scale>("%s.position-scale"),
                frame::pin<&R::position_cmd>("%s.position-cmd"),
                frame::pin<&R::velocity_cmd>("%s.velocity-cmd"),
                frame::pin<&R::enable>("%s.enable"),
                frame::pin<&R::position_fb>("%s.position-fb"),
                frame::pin<&R::frequency>("%s.frequency"),
                frame::pin<&R::maxvel>("%s.maxvel"),
                frame::pin<&R::maxaccel>("%s.maxaccel"),
                frame::pin<&R::steplen>("%s.steplen"),
                frame::pin<&R::stepspace>("%s.stepspace"),
                frame::pin<&R::dirsetup>("%s.dirsetup"),
                frame::pin<&R::dirhold>("%s.dirhold"),
                frame::pin<&R::dirdelay>("%s.dirdelay"),
                frame::pin<&R::step>("%s.step"),
                frame::pin<&R::dir>("%s.dir"),
                frame::pin<&R::up>("%s.up"),
                frame::pin<&R::down>("%s.down")),
    frame::functs(frame::funct<read>("%s.read", frame::uses_fp),
                  frame::funct<write>("%s.write", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
