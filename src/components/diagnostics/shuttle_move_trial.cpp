// Shuttle move trial: jogs a joint by commanding a position just ahead of its
// feedback, or, while run is true, shuttles it between two ends around the
// position where the run began (both ways, or only upward or downward from
// there by dir), pausing `pause` whole seconds at each end. Dropping run
// brings the joint back to where the run began; only then does jogging work
// again. maxaccel is not read and run-target is never written.
//
// The math library is not among this module's needed libraries: the host
// has loaded it before.
#include "frame/module_file.hpp"

namespace {

struct shuttle_move_trial {
    bit_in jog_minus;
    bit_in jog_plus;
    bit_in run;
    float_in maxvel;
    float_in maxaccel;
    float_in amplitude;
    s32_in dir;
    float_out position_cmd;
    float_in position_fb;
    bit_out running;
    float_out run_target;
    float_out run_start;
    float_out run_low;
    float_out run_high;
    s32_in pause;
    float_io epsilon;
    float_io elapsed;
    bool timing;        // a pause at one end is being timed
    double pause_timer; // seconds
    frame::locals local;
};

void init(shuttle_move_trial &ip) {
    ip.timing = false;
    ip.pause_timer = 0.0;
}

void update(shuttle_move_trial &ip, long period) {
    const double period_s = static_cast<double>(period) * 1e-9;
    if (ip.timing) ip.pause_timer += period_s;
    ip.elapsed.set(ip.pause_timer);
    const double fb = ip.position_fb.get();

    if (ip.run.get()) {
        if (!ip.running.get()) {
            // A run begins around the present position.
            ip.running.set(true);
            const int32_t dir = ip.dir.get();
            const double amplitude = ip.amplitude.get();
            ip.run_start.set(fb);
            ip.run_high.set(dir == 2 ? fb : fb + amplitude);
            ip.run_low.set(dir == 1 ? fb : fb - amplitude);
            ip.position_cmd.set(ip.run_low.get());
        }
        const double cmd = ip.position_cmd.get();
        const double low = ip.run_low.get();
        const double high = ip.run_high.get();
        if (rtapi_fabs(fb - cmd) < ip.epsilon.get() && (cmd == low || cmd == high)) {
            if (!ip.timing) {
                ip.pause_timer = 0.0;
                ip.timing = true;
            } else if (ip.pause_timer >= static_cast<double>(ip.pause.get())) {
                ip.timing = false;
                ip.position_cmd.set(cmd == low ? high : low);
            }
        }
    } else if (ip.running.get()) {
        // Returning to the start; the call that arrives does not jog yet.
        const double start = ip.run_start.get();
        ip.position_cmd.set(start);
        if (rtapi_fabs(fb - start) < ip.epsilon.get()) {
            ip.running.set(false);
            ip.timing = false;
        }
    } else {
        const double reach = 2.0 * ip.maxvel.get() * period_s;
        if (ip.jog_minus.get()) ip.position_cmd.set(fb - reach);
        else if (ip.jog_plus.get()) ip.position_cmd.set(fb + reach);
        else ip.position_cmd.set(fb);
    }
}

using R = shuttle_move_trial;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::jog_minus>("%s.jog-minus"),
                frame::pin<&R::jog_plus>("%s.jog-plus"),
                frame::pin<&R::run>("%s.run"),
                frame::pin<&R::maxvel>("%s.maxvel"),
                frame::pin<&R::maxaccel>("%s.maxaccel"),
                frame::pin<&R::amplitude>("%s.amplitude"),
                frame::pin<&R::dir>("%s.dir"),
                frame::pin<&R::position_cmd>("%s.position-cmd"),
                frame::pin<&R::position_fb>("%s.position-fb"),
                frame::pin<&R::running>("%s.running"),
                frame::pin<&R::run_target>("%s.run-target"),
                frame::pin<&R::run_start>("%s.run-start"),
                frame::pin<&R::run_low>("%s.run-low"),
                frame::pin<&R::run_high>("%s.run-high"),
                frame::pin<&R::pause>("%s.pause", 0),
                frame::pin<&R::epsilon>("%s.epsilon", 0.001),
                frame::pin<&R::elapsed>("%s.elapsed")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
