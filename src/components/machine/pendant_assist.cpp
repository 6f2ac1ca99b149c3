// Pendant assist: smooths and scales four counts of a jog pendant, and turns
// its one start-or-pause button into run, pause and resume requests chosen
// from the machine's state: a press while paused resumes, while running
// pauses, while idle runs the program. A request stays true from the press to
// the release of the button.
#include "frame/module_file.hpp"

namespace {

constexpr int channels = 4;

struct pendant_assist {
    bit_in start_or_pause;
    bit_in is_paused;
    bit_in is_idle;
    bit_in is_running;
    bit_out pause;
    bit_out resume;
    bit_out run;
    s32_in in[channels];
    s32_out out[channels];
    float_in scale[channels];
    float_in coef[channels];
    double smoothed[channels];
    uint8_t last_start_or_pause; // boolean
    frame::locals local;
};

void init(pendant_assist &ip) {
    for (double &s : ip.smoothed) s = 0.0;
    ip.last_start_or_pause = 0;
}

void requests(const pendant_assist &ip, bool pause, bool resume, bool run) {
    ip.pause.set(pause);
    ip.resume.set(resume);
    ip.run.set(run);
}

void update(pendant_assist &ip, long) {
    // A coefficient's magnitude below 1 smooths; 1 or more (or NaN) passes
    // the count straight through.
    for (int k = 0; k < channels; ++k) {
        const double c = rtapi_fabs(ip.coef[k].get());
        const double factor = c < 1.0 ? c : 1.0;
        ip.smoothed[k] = factor * (static_cast<double>(ip.in[k].get()) - ip.smoothed[k]) + ip.smoothed[k];
    }
    // Nearest integer with halves rounded down, then scaled.
    for (int k = 0; k < channels; ++k)
        ip.out[k].set(frame::sat_s32(rtapi_ceil(ip.smoothed[k] - 0.5) * ip.scale[k].get()));

    const bool pressed = ip.start_or_pause.get();
    if (pressed == (ip.last_start_or_pause != 0)) return;
    ip.last_start_or_pause = pressed ? 1 : 0;
    if (!pressed) {
        requests(ip, false, false, false);
        return;
    }
    // Later states win: idle is tested last.
    if (ip.is_paused.get()) requests(ip, false, true, false);
    if (ip.is_running.get()) requests(ip, true, false, false);
    if (ip.is_idle.get()) requests(ip, false, false, true);
}

using R = pendant_assist;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::start_or_pause>("%s.start-or-pause"),
                frame::pin<&R::is_paused>("%s.is-paused"),
                frame::pin<&R::is_idle>("%s.is-idle"),
                frame::pin<&R::is_running>("%s.is-running"),
                frame::pin<&R::pause>("%s.pause"),
                frame::pin<&R::resume>("%s.resume"),
                frame::pin<&R::run>("%s.run"),
                frame::pin<&R::in>("%s.in%d"),
                frame::pin<&R::out>("%s.out%d"),
                frame::pin<&R::scale>("%s.scale%d", 1.0),
                frame::pin<&R::coef>("%s.coef%d", 1.0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
