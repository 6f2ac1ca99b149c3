// Waveform source: up to 16 signal generators, each with its own update
// funct. A channel advances its phase (in cycles) by frequency x period and
// shows square, sawtooth, triangle, sine and cosine waves and a clock bit of
// that phase, scaled by amplitude and shifted by offset.
//
// The frequency is limited to half the funct's rate (the limited value is
// written back into the pin). The phase wraps at 1 but has no lower wrap, so
// a negative frequency lets it drift below 0. A step that is not finite, or
// that would make the phase non-finite, is not taken: one NaN on the
// frequency pin does not leave the channel NaN for good.
//
// Channels come from the module parameters num_chan (numbered
// "waveform_source.<i>") or names; all channels live in one block.
#include <cmath>

#include "frame/legacy.hpp"

namespace {

constexpr int max_channels = 16;

struct channel {
    float_out square;
    float_out sawtooth;
    float_out triangle;
    float_out sine;
    float_out cosine;
    bit_out clock;
    float_in frequency;
    float_in amplitude;
    float_in offset;
    double phase; // cycles
};
static_assert(!float_in::accessor, "a hand-written module uses the classic model");

int num_chan = 0;
char *names[max_channels];

// This module reads its float inputs as stored (a negative zero stays
// negative), and writes the limited frequency back into its input.
double stored(const float_in &p) { return *static_cast<volatile const double *>(p.cell); }
void write_back(const float_in &p, double v) { *static_cast<volatile double *>(p.cell) = v; }

void update(void *arg, long period) {
    channel &c = *static_cast<channel *>(arg);
    const double period_s = static_cast<double>(period) * 1e-9;
    double step = period_s * stored(c.frequency);
    if (step > 0.5) {
        write_back(c.frequency, 0.5 / period_s);
        step = 0.5;
    }
    const double next = c.phase + step;
    if (std::isfinite(step) && std::isfinite(next)) {
        c.phase = next;
        if (c.phase >= 1.0) c.phase -= 1.0;
    }
    const double phase = c.phase;

    double s;
    if (phase > 0.5) {
        c.clock.set(true);
        s = 1.0;
    } else {
        c.clock.set(false);
        s = -1.0;
    }
    c.square.set(stored(c.amplitude) * s + stored(c.offset));
    const double saw = phase + phase - 1.0;
    c.sawtooth.set(stored(c.amplitude) * saw + stored(c.offset));
    c.triangle.set(stored(c.amplitude) * ((saw + saw) * s - 1.0) + stored(c.offset));
    const double angle = phase * 6.2831854;
    c.sine.set(rtapi_sin(angle) * stored(c.amplitude) + stored(c.offset));
    c.cosine.set(rtapi_cos(angle) * stored(c.amplitude) + stored(c.offset));
}

// Pins in order, their initial values and the funct; the first failing pin's
// code, -1 for a failed export, else 0.
int export_channel(channel &c, const char *name) {
    using frame::legacy::pin;
    if (int r = pin(c.square, "%s.square", name)) return r;
    if (int r = pin(c.sawtooth, "%s.sawtooth", name)) return r;
    if (int r = pin(c.triangle, "%s.triangle", name)) return r;
    if (int r = pin(c.sine, "%s.sine", name)) return r;
    if (int r = pin(c.cosine, "%s.cosine", name)) return r;
    if (int r = pin(c.clock, "%s.clock", name)) return r;
    if (int r = pin(c.frequency, "%s.frequency", name)) return r;
    if (int r = pin(c.amplitude, "%s.amplitude", name)) return r;
    if (int r = pin(c.offset, "%s.offset", name)) return r;
    c.square.set(0.0);
    c.sawtooth.set(0.0);
    c.triangle.set(0.0);
    c.sine.set(0.0);
    c.cosine.set(0.0);
    c.clock.set(false);
    write_back(c.frequency, 1.0);
    write_back(c.amplitude, 1.0);
    write_back(c.offset, 0.0);
    c.phase = 0.0;
    char funct[42];
    rtapi_snprintf(funct, sizeof funct, "%s.update", name);
    if (hal_export_funct(funct, update, &c, 1, 0, frame::component_id) != 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "WAVEFORM_SOURCE: ERROR: update funct export failed\n");
        return -1;
    }
    return 0;
}

int app_main() {
    int count = 0;
    if (int r = frame::legacy::channel_count(num_chan, names, max_channels, count,
                                             "WAVEFORM_SOURCE: ERROR: invalid number of channels: %d\n"))
        return r;
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "WAVEFORM_SOURCE: ERROR: hal_init() failed\n");
        return -1;
    }
    auto *channels = static_cast<channel *>(halg_malloc(1, count * sizeof(channel)));
    if (!channels) {
        rtapi_print_msg(RTAPI_MSG_ERR, "WAVEFORM_SOURCE: ERROR: hal_malloc() failed\n");
        halg_exit(1, frame::component_id);
        return -1;
    }
    for (int j = 0; j < count; ++j) {
        char buf[42];
        const char *name = frame::legacy::channel_name(buf, "waveform_source", num_chan, names, j);
        if (export_channel(channels[j], name) != 0) {
            rtapi_print_msg(RTAPI_MSG_ERR, "WAVEFORM_SOURCE: ERROR: waveform_source %d var export failed\n", j);
            halg_exit(1, frame::component_id);
            return -1;
        }
    }
    rtapi_print_msg(RTAPI_MSG_INFO, "WAVEFORM_SOURCE: installed %d signal generators\n", count);
    halg_ready(1, frame::component_id);
    return 0;
}

} // namespace

FRAME_MODINFO(description, "Signal Generator Component for Zeph HAL")
FRAME_MODINFO(license, "GPL")
FRAME_MODULE_PARAM(num_chan, "i", "number of channels")
FRAME_MODULE_PARAM(names, "1-16s", "names of waveform_source")
FRAME_HANDWRITTEN_MODULE(app_main, frame::app_exit)
