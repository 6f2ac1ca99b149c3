// Arc voltage standoff: adjusts a plasma torch's Z command while it cuts.
// The arc voltage comes from a voltage-to-frequency converter's velocity
// ((encoder-vel - scale-offset) * vel-scale, not below 0); while the torch
// is on, the arc is good and the cut is at speed, the Z offset steps down by
// correction-vel when the voltage is above the request by more than
// voltage-tol and up when it is below. With the torch off the offset is
// taken back out as Z rises. One instance, named after the component.
#include "frame/legacy.hpp"
#include "torch_offset.hpp"

namespace {

struct arc_voltage_standoff {
    frame::legacy::link link;
    float_in encoder_vel;
    float_in current_vel;
    float_in requested_vel;
    float_in volts_requested;
    float_in vel_tol; // published, not read
    bit_in torch_on;
    bit_in arc_ok;
    bit_in enable;
    float_in z_pos_in;
    float_out z_pos_out;
    float_out z_fb_out;
    float_out volts;
    bit_out vel_status;
    float_out offset_value;
    double vel_scale;
    double scale_offset;
    double velocity_tol;
    double voltage_tol;
    double correction_vel;
    double z_offset;
    double last_z_in;
};

void update(void *arg, long) {
    arc_voltage_standoff &ip = *static_cast<arc_voltage_standoff *>(arg);
    double volts = (ip.encoder_vel.get() - ip.scale_offset) * ip.vel_scale;
    if (volts < 0.0) volts = 0.0;
    ip.volts.set(volts);
    ip.offset_value.set(ip.z_offset);
    const double z_in = ip.z_pos_in.get();
    if (ip.enable.get()) {
        const bool at_speed = ip.vel_status.set(
            torch::at_speed(ip.current_vel.get(), ip.requested_vel.get(), ip.velocity_tol));
        const bool torch_on = ip.torch_on.get();
        if (torch_on && ip.arc_ok.get() && at_speed) {
            const double requested = ip.volts_requested.get();
            if (volts + ip.voltage_tol > requested) ip.z_offset -= ip.correction_vel;
            if (volts - ip.voltage_tol < requested) ip.z_offset += ip.correction_vel;
            ip.last_z_in = 0.0;
        }
        if (!torch_on) {
            torch::remove_offset(ip.z_offset, z_in, ip.last_z_in);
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
    arc_voltage_standoff *ip = frame::legacy::alloc<arc_voltage_standoff>();
    if (!ip) return -12;
    if (int r = pin(ip->encoder_vel, "%s.encoder-vel", prefix)) return r;
    if (int r = pin(ip->current_vel, "%s.current-vel", prefix)) return r;
    if (int r = pin(ip->requested_vel, "%s.requested-vel", prefix)) return r;
    if (int r = pin(ip->volts_requested, "%s.volts-requested", prefix)) return r;
    if (int r = pin(ip->vel_tol, "%s.vel-tol", prefix)) return r;
    if (int r = pin(ip->torch_on, "%s.torch-on", prefix)) return r;
    if (int r = pin(ip->arc_ok, "%s.arc-ok", prefix)) return r;
    if (int r = pin(ip->enable, "%s.enable", prefix)) return r;
    if (int r = pin(ip->z_pos_in, "%s.z-pos-in", prefix)) return r;
    if (int r = pin(ip->z_pos_out, "%s.z-pos-out", prefix)) return r;
    if (int r = pin(ip->z_fb_out, "%s.z-fb-out", prefix)) return r;
    if (int r = pin(ip->volts, "%s.volts", prefix)) return r;
    if (int r = pin(ip->vel_status, "%s.vel-status", prefix)) return r;
    if (int r = pin(ip->offset_value, "%s.offset-value", prefix)) return r;
    if (int r = param(HAL_FLOAT, HAL_RW, &ip->vel_scale, "%s.vel-scale", prefix)) return r;
    if (int r = param(HAL_FLOAT, HAL_RW, &ip->scale_offset, "%s.scale-offset", prefix)) return r;
    if (int r = param(HAL_FLOAT, HAL_RW, &ip->velocity_tol, "%s.velocity-tol", prefix)) return r;
    if (int r = param(HAL_FLOAT, HAL_RW, &ip->voltage_tol, "%s.voltage-tol", prefix)) return r;
    if (int r = param(HAL_FLOAT, HAL_RW, &ip->correction_vel, "%s.correction-vel", prefix)) return r;
    ip->z_offset = 0.0;
    ip->last_z_in = 0.0;
    if (int r = frame::legacy::export_funct(prefix, update, ip, frame::uses_fp)) return r;
    frame::legacy::append(&ip->link);
    return 0;
}

} // namespace

FRAME_LEGACY_SINGLE(export_instance)
