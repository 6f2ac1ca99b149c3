// Stepped arc standoff: the Z offset mechanism of the arc voltage standoff,
// driven by the torch-up and torch-down bits of an outside height controller
// instead of a voltage. While the torch is on, the arc is good and the cut is
// at speed, each call steps the offset by correction-vel; with the torch off
// the offset is taken back out as Z rises (removing-offset shows it). One
// instance, named after the component. cur-offset is published but not
// written.
#include "frame/legacy.hpp"
#include "torch_offset.hpp"

namespace {

struct arc_standoff_stepped {
    frame::legacy::link link;
    bit_in torch_up;
    bit_in torch_down;
    float_in current_vel;
    float_in requested_vel;
    bit_in torch_on;
    bit_in arc_ok;
    bit_in enable;
    float_in z_pos_in;
    float_out z_pos_out;
    float_out z_fb_out;
    float_out cur_offset;
    bit_out vel_status;
    bit_out removing_offset;
    double velocity_tol;
    double correction_vel;
    double z_offset;
    double last_z_in;
};

void update(void *arg, long) {
    arc_standoff_stepped &ip = *static_cast<arc_standoff_stepped *>(arg);
    const double z_in = ip.z_pos_in.get();
    if (ip.enable.get()) {
        const bool at_speed = ip.vel_status.set(
            torch::at_speed(ip.current_vel.get(), ip.requested_vel.get(), ip.velocity_tol));
        const bool torch_on = ip.torch_on.get();
        if (torch_on && ip.arc_ok.get() && at_speed) {
            if (ip.torch_down.get()) ip.z_offset -= ip.correction_vel;
            if (ip.torch_up.get()) ip.z_offset += ip.correction_vel;
            ip.last_z_in = 0.0;
        }
        if (!torch_on) {
            ip.removing_offset.set(torch::remove_offset(ip.z_offset, z_in, ip.last_z_in));
            ip.last_z_in = z_in;
        }
        ip.z_pos_out.set(z_in + ip.z_offset);
    } else {
        ip.z_pos_out.set(z_in);
    }
    ip.z_fb_out.set(z_in);
}

int export_instance(const char *prefix, int) {
    using frame::legacy::param;
    using frame::legacy::pin;
    arc_standoff_stepped *ip = frame::legacy::alloc<arc_standoff_stepped>();
    if (!ip) return -12;
    if (int r = pin(ip->torch_up, "%s.torch-up", prefix)) return r;
    if (int r = pin(ip->torch_down, "%s.torch-down", prefix)) return r;
    if (int r = pin(ip->current_vel, "%s.current-vel", prefix)) return r;
    if (int r = pin(ip->requested_vel, "%s.requested-vel", prefix)) return r;
    if (int r = pin(ip->torch_on, "%s.torch-on", prefix)) return r;
    if (int r = pin(ip->arc_ok, "%s.arc-ok", prefix)) return r;
    if (int r = pin(ip->enable, "%s.enable", prefix)) return r;
    if (int r = pin(ip->z_pos_in, "%s.z-pos-in", prefix)) return r;
    if (int r = pin(ip->z_pos_out, "%s.z-pos-out", prefix)) return r;
    if (int r = pin(ip->z_fb_out, "%s.z-fb-out", prefix)) return r;
    if (int r = pin(ip->cur_offset, "%s.cur-offset", prefix)) return r;
    if (int r = pin(ip->vel_status, "%s.vel-status", prefix)) return r;
    if (int r = pin(ip->removing_offset, "%s.removing-offset", prefix)) return r;
    if (int r = param(HAL_FLOAT, HAL_RW, &ip->velocity_tol, "%s.velocity-tol", prefix)) return r;
    if (int r = param(HAL_FLOAT, HAL_RW, &ip->correction_vel, "%s.correction-vel", prefix)) return r;
    ip->z_offset = 0.0;
    ip->last_z_in = 0.0;
    if (int r = frame::legacy::export_funct(prefix, update, ip, frame::uses_fp)) return r;
    frame::legacy::append(&ip->link);
    return 0;
}

} // namespace

FRAME_LEGACY_SINGLE(export_instance)
