// Quadrature source: turns a speed (revolutions per second at scale 1) into
// the A, B and index signals of an incremental encoder with ppr cycles per
// revolution, for up to 8 channels. Each channel adds its phase increment to
// a 32-bit accumulator at every make-pulses call and makes one count each
// time bit 31 changes, so at most one count per call. All floating point is
// in update-speed, which may run in a slower thread; the two functs hand
// over the period and the increments through atomic words.
//
// Channels come from the module parameters num_chan (numbered
// "quadrature-source.<i>") or names; all channels live in one block.
#include "frame/convert.hpp"
#include "frame/legacy.hpp"
#include "frame/shared_word.hpp"

namespace {

constexpr int max_channels = 8;

struct channel {
    int32_t phase_increment;    // written by update-speed, read by make-pulses (atomic)
    uint32_t phase_accumulator;
    int8_t quad_state;          // 0..3
    int32_t index_count;        // full cycles since the index, 0..ppr - 1
    bit_out phase_a, phase_b, phase_z;
    u32_io ppr;
    float_io scale;
    float_in speed;
    s32_out rawcounts;
    double previous_scale;
    double inverse_scale;
};
static_assert(!bit_out::accessor, "a hand-written module uses the classic model");

// (A, B) for each quad_state: counting up steps through 10, 11, 01, 00.
struct ab {
    bool a, b;
};
constexpr ab quadrature_table[4] = {{true, false}, {true, true}, {false, true}, {false, false}};

int num_chan = 0;
char *names[max_channels];
int channel_count;
channel *channels;

// Timing constants shared by all channels.
int32_t period_ns = 50000;          // make-pulses' last period (atomic)
int32_t previous_period_ns = 50000; // the period the constants come from
double period_seconds;
double max_count_rate;     // counts per second at one count per make-pulses call
double increment_per_rate; // accumulator units per count per second

void compute_timing(int32_t ns) {
    period_seconds = ns * 1e-9;
    max_count_rate = 1.0 / period_seconds;
    increment_per_rate = 2147483648.0 / max_count_rate;
}

void make_pulses(void *arg, long period) {
    frame::store_shared(period_ns, static_cast<int32_t>(period));
    channel *ch = static_cast<channel *>(arg);
    for (int i = 0; i < channel_count; ++i) {
        channel &c = ch[i];
        const int32_t inc = frame::load_shared(c.phase_increment);
        const uint32_t old = c.phase_accumulator;
        c.phase_accumulator = old + static_cast<uint32_t>(inc);
        if ((old ^ c.phase_accumulator) & 0x80000000u) {
            const uint32_t ppr = c.ppr.get();
            if (inc < 0) {
                c.rawcounts.set(frame::wrapping_sub<int32_t>(c.rawcounts.get(), 1));
                if (--c.quad_state < 0) {
                    c.quad_state = 3;
                    c.index_count = frame::wrapping_sub<int32_t>(c.index_count, 1);
                    if (c.index_count < 0) c.index_count = frame::wrapping_add(c.index_count, static_cast<int32_t>(ppr));
                }
            } else {
                c.rawcounts.set(frame::wrapping_add<int32_t>(c.rawcounts.get(), 1));
                if (++c.quad_state > 3) {
                    c.quad_state = 0;
                    c.index_count = frame::wrapping_add<int32_t>(c.index_count, 1);
                    if (static_cast<uint32_t>(c.index_count) >= ppr)
                        c.index_count = frame::wrapping_sub(c.index_count, static_cast<int32_t>(ppr));
                }
            }
        }
        const ab out = quadrature_table[c.quad_state];
        c.phase_a.set(out.a);
        c.phase_b.set(out.b);
        c.phase_z.set(c.quad_state == 0 && c.index_count == 0);
    }
}

void update_speed(void *arg, long) {
    const int32_t ns = frame::load_shared(period_ns);
    if (ns != previous_period_ns) {
        compute_timing(ns);
        previous_period_ns = ns;
    }
    channel *ch = static_cast<channel *>(arg);
    for (int i = 0; i < channel_count; ++i) {
        channel &c = ch[i];
        double scale = c.scale.get();
        if (scale != c.previous_scale) {
            c.previous_scale = scale;
            if (-1e-20 < scale && scale < 1e-20) scale = c.scale.set(1.0);
            c.inverse_scale = 1.0 / scale;
        }
        double rate = static_cast<double>(c.ppr.get()) * (c.speed.get() * c.inverse_scale) * 4.0;
        if (rate > max_count_rate) rate = max_count_rate;
        else if (rate < -max_count_rate) rate = -max_count_rate;
        frame::store_shared(c.phase_increment, frame::sat_s32(increment_per_rate * rate));
    }
}

int export_channel(channel &c, const char *name) {
    using frame::legacy::pin;
    if (int r = pin(c.ppr, "%s.ppr", name)) return r;
    if (int r = pin(c.scale, "%s.scale", name)) return r;
    if (int r = pin(c.speed, "%s.speed", name)) return r;
    if (int r = pin(c.phase_a, "%s.phase-A", name)) return r;
    if (int r = pin(c.phase_b, "%s.phase-B", name)) return r;
    if (int r = pin(c.phase_z, "%s.phase-Z", name)) return r;
    if (int r = pin(c.rawcounts, "%s.rawcounts", name)) return r;
    return 0;
}

int fail(const char *text) {
    rtapi_print_msg(RTAPI_MSG_ERR, "QUADRATURE_SOURCE: ERROR: %s\n", text);
    halg_exit(1, frame::component_id);
    return -1;
}

int app_main() {
    int count = 0;
    if (int r = frame::legacy::channel_count(num_chan, names, max_channels, count,
                                             "QUADRATURE_SOURCE: ERROR: invalid number of channels %d\n"))
        return r;
    period_ns = 50000;
    previous_period_ns = 50000;
    compute_timing(period_ns);

    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "QUADRATURE_SOURCE: ERROR: hal_init() failed\n");
        return -1;
    }
    channels = static_cast<channel *>(halg_malloc(1, count * sizeof(channel)));
    if (!channels) return fail("hal_malloc() failed");
    channel_count = count;

    for (int i = 0; i < count; ++i) {
        char buf[42];
        const char *name = frame::legacy::channel_name(buf, "quadrature-source", num_chan, names, i);
        channel &c = channels[i];
        if (frame::legacy::at_pin_level([&] { return export_channel(c, name); }) != 0) {
            rtapi_print_msg(RTAPI_MSG_ERR, "QUADRATURE_SOURCE: ERROR: 'encoder' %d var export failed\n", i);
            halg_exit(1, frame::component_id);
            return -1;
        }
        c.ppr.set(100);
        c.scale.set(1.0);
        c.previous_scale = 0.0;
        c.inverse_scale = 1.0;
        c.phase_accumulator = 0;
        c.phase_increment = 0;
        c.quad_state = 0;
        c.index_count = 0;
        c.phase_a.set(false);
        c.phase_b.set(false);
        c.phase_z.set(false);
    }

    if (hal_export_funct("quadrature-source.make-pulses", make_pulses, channels, 0, 0, frame::component_id) != 0)
        return fail("makepulses funct export failed");
    if (hal_export_funct("quadrature-source.update-speed", update_speed, channels, 1, 0, frame::component_id) != 0)
        return fail("speed update funct export failed");
    rtapi_print_msg(RTAPI_MSG_INFO, "QUADRATURE_SOURCE: installed %d quadrature sources\n", count);
    halg_ready(1, frame::component_id);
    return 0;
}

} // namespace

FRAME_MODINFO(author, "Orvane HAL developers")
FRAME_MODINFO(description, "Quadrature Source for Zeph HAL")
FRAME_MODINFO(license, "GPL")
FRAME_MODULE_PARAM(num_chan, "i", "number of 'quadrature_sources'")
FRAME_MODULE_PARAM(names, "1-8s", "names of quadrature_source")
FRAME_HANDWRITTEN_MODULE(app_main, frame::app_exit)
