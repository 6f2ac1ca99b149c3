// Pulse counter, up to eight channels in one module. Each channel counts
// rising edges of phase-A, can latch the count at a phase-Z index pulse when
// armed by index-enable, and reports counts relative to the index, a scaled
// position and a velocity.
//
// Counting ("counter.update-counters", integer only) and evaluation
// ("counter.capture-position", floating point) are separate functs that may
// run on different threads. The words both of them write or one writes and
// the other reads (rawcounts, index-enable, index_raw, index_armed) are
// accessed atomically, without locks; every other field has one writer.
#include <atomic>
#include <new>

#include "frame/convert.hpp"
#include "frame/legacy.hpp"

namespace {

struct channel {
    uint8_t last_phase_z;             // update-counters only
    uint8_t last_phase_a;             // update-counters only
    std::atomic<uint8_t> index_armed; // written by capture, read by update
    s32_out rawcounts;                // shared: atomic access through the cell
    bit_in phase_a;
    bit_in phase_z;
    bit_io index_enable;              // shared: atomic access through the cell
    bit_in reset;
    s32_out counts;
    float_out position;
    float_out velocity;
    float_io position_scale;
    double last_position_scale;       // capture-position only
    double count_scale;
    int32_t last_raw;
    std::atomic<int32_t> index_raw;   // written by both functs
};
static_assert(!s32_out::accessor, "a hand-written module uses the classic model");

constexpr int max_channels = 8;

int num_chan = 1;
channel *channels;

template <class P> std::atomic_ref<typename P::cell_type> shared(const P &pin) {
    return std::atomic_ref<typename P::cell_type>(*pin.cell);
}

constexpr auto relaxed = std::memory_order_relaxed;

void count_edges(channel &ch) {
    bool a = ch.phase_a.get();
    if (!ch.last_phase_a && a) shared(ch.rawcounts).fetch_add(1, relaxed); // wraps in two's complement
    ch.last_phase_a = a;
    bool z = ch.phase_z.get();
    if (ch.index_armed.load(relaxed) && !ch.last_phase_z && z) {
        ch.index_raw.store(shared(ch.rawcounts).load(relaxed), relaxed);
        shared(ch.index_enable).store(0, relaxed);
    }
    ch.last_phase_z = z;
}

void capture(channel &ch, long period) {
    if (ch.reset.get()) {
        shared(ch.rawcounts).store(0, relaxed);
        ch.index_raw.store(0, relaxed);
        ch.last_raw = 0;
    }
    int32_t raw = shared(ch.rawcounts).load(relaxed);
    ch.counts.set(frame::wrapping_sub(raw, ch.index_raw.load(relaxed)));
    int32_t delta = frame::wrapping_sub(raw, ch.last_raw);
    ch.last_raw = raw;
    double scale = ch.position_scale.get();
    if (scale != ch.last_position_scale) {
        ch.last_position_scale = scale;
        if (-1e-20 < scale && scale < 1e-20) ch.position_scale.set(1.0);
        ch.count_scale = 1.0 / ch.position_scale.get();
    }
    ch.position.set(static_cast<double>(ch.counts.get()) * ch.count_scale);
    ch.velocity.set((static_cast<double>(delta) * ch.count_scale * 1e9) /
                    static_cast<double>(static_cast<int32_t>(period)));
    ch.index_armed.store(shared(ch.index_enable).load(relaxed) != 0, relaxed);
}

void update_counters(void *arg, long) {
    channel *ch = static_cast<channel *>(arg);
    for (int c = 0; c < num_chan; ++c) count_edges(ch[c]);
}

void capture_position(void *arg, long period) {
    channel *ch = static_cast<channel *>(arg);
    for (int c = 0; c < num_chan; ++c) capture(ch[c], period);
}

template <class P> int make_pin(P &pin, const char *fmt, int c) {
    using T = typename P::cell_type;
    T **field = &pin.cell;
    if constexpr (P::type_code == HAL_BIT) return hal_pin_bit_newf(P::dir, field, frame::component_id, fmt, c);
    else if constexpr (P::type_code == HAL_S32) return hal_pin_s32_newf(P::dir, field, frame::component_id, fmt, c);
    else return hal_pin_float_newf(P::dir, field, frame::component_id, fmt, c);
}

int export_channel(channel &ch, int c) {
    int r;
    if ((r = make_pin(ch.phase_a, "counter.%d.phase-A", c))) return r;
    if ((r = make_pin(ch.phase_z, "counter.%d.phase-Z", c))) return r;
    if ((r = make_pin(ch.index_enable, "counter.%d.index-enable", c))) return r;
    if ((r = make_pin(ch.reset, "counter.%d.reset", c))) return r;
    if ((r = make_pin(ch.rawcounts, "counter.%d.rawcounts", c))) return r;
    if ((r = make_pin(ch.counts, "counter.%d.counts", c))) return r;
    if ((r = make_pin(ch.position, "counter.%d.position", c))) return r;
    if ((r = make_pin(ch.velocity, "counter.%d.velocity", c))) return r;
    return make_pin(ch.position_scale, "counter.%d.position-scale", c);
}

int fail(const char *msg, int code) {
    rtapi_print_msg(RTAPI_MSG_ERR, "%s", msg);
    halg_exit(1, frame::component_id);
    return code;
}

} // namespace

FRAME_MODINFO(description, "Pulse Counter for Zeph HAL")
FRAME_MODINFO(license, "GPL")
FRAME_MODULE_PARAM(num_chan, "i", "number of channels")
FRAME_ENTRY_NAMES()
FRAME_EXPORTS_END()
FRAME_MODULE_NAME_DEF()

extern "C" int rtapi_app_main(void) {
    if (num_chan < 1 || num_chan > max_channels) {
        rtapi_print_msg(RTAPI_MSG_ERR, "COUNTER: ERROR: invalid num_chan: %d\n", num_chan);
        return -22;
    }
    frame::component_id = frame::legacy::init("counter");
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "COUNTER: ERROR: hal_init() failed\n");
        return -22;
    }
    void *block = halg_malloc(1, static_cast<size_t>(num_chan) * sizeof(channel));
    if (!block) return fail("COUNTER: ERROR: hal_malloc() failed\n", -12);
    channels = static_cast<channel *>(block);
    for (int c = 0; c < num_chan; ++c) {
        channel &ch = *new (&channels[c]) channel{};
        if (frame::legacy::at_pin_level([&] { return export_channel(ch, c); }) != 0) {
            rtapi_print_msg(RTAPI_MSG_ERR, "COUNTER: ERROR: counter %d var export failed\n", c);
            halg_exit(1, frame::component_id);
            return -5;
        }
        ch.last_phase_z = 0;
        ch.last_phase_a = 0;
        ch.index_armed.store(0, relaxed);
        ch.last_position_scale = 1.0;
        ch.count_scale = 1.0;
        ch.rawcounts.set(0);
        ch.counts.set(0);
        ch.position.set(0.0);
        ch.position_scale.set(1.0);
    }
    if (hal_export_funct("counter.update-counters", update_counters, channels, 0, 0, frame::component_id))
        return fail("COUNTER: ERROR: count funct export failed\n", -5);
    if (hal_export_funct("counter.capture-position", capture_position, channels, 1, 0, frame::component_id))
        return fail("COUNTER: ERROR: capture funct export failed\n", -5);
    rtapi_print_msg(RTAPI_MSG_INFO, "COUNTER: installed %d counter counters\n", num_chan);
    halg_ready(1, frame::component_id);
    return 0;
}

extern "C" void rtapi_app_exit(void) { frame::app_exit(); }
