// master_slave_gearing: up to 8 gearing channels made at load time, numbered
// by num_chan or named by names, all in one hal_malloc block. Two legacy
// functs walk every channel: sample decodes both encoders into the integer
// error, update turns it into the float error and refreshes the weights.
#include "frame/legacy.hpp"
#include "gearing.hpp"

namespace {

using gearing::channel;

// The upper bound both on the channels made and on the entries of names.
constexpr int max_channels = 8;

int num_chan = 0;
char *names[max_channels];
// Written only after the hal_malloc block exists; both functs loop over this many channels of
// their argument.
int channel_count;
channel *channels;

// Each call decodes one master and one slave transition per channel. Example: master 1000 ppr with
// 2 teeth and slave 500 ppr with 1 tooth give master_increment 2 x 500 = 1000 and slave_increment
// 1 x 1000 = 1000. One slave forward step then leaves raw 1000, which update turns into 1000 /
// (1000 x 500 x 1) = 0.002 revolution, one slave step.
void sample(void *arg, long) {
    channel *ch = static_cast<channel *>(arg);
    for (int i = 0; i < channel_count; ++i) {
        channel &c = ch[i];
        // Read once, changed by both encoders' steps, and stored once at the end, so update sees
        // either none or both of a call's changes.
        int32_t raw = frame::load_shared(c.raw_error);
        bool a = c.master_a.get();
        bool b = c.master_b.get();
        uint8_t m = gearing::decode(c.master_state, a, b);
        // A master step changes the error only while enabled.
        if (c.enable.get()) {
            if (m & gearing::step_forward) raw = frame::wrapping_sub(raw, frame::load_shared(c.master_increment));
            else if (m & gearing::step_reverse) raw = frame::wrapping_add(raw, frame::load_shared(c.master_increment));
        }
        // The state advances even when disabled, so enabling later does not count a transition
        // that happened before.
        c.master_state = m;
        a = c.slave_a.get();
        b = c.slave_b.get();
        uint8_t s = gearing::decode(c.slave_state, a, b);
        // Slave steps are counted whatever enable says; the slave's own motion always moves the
        // error.
        if (s & gearing::step_forward) raw = frame::wrapping_add(raw, frame::load_shared(c.slave_increment));
        else if (s & gearing::step_reverse) raw = frame::wrapping_sub(raw, frame::load_shared(c.slave_increment));
        frame::store_shared(c.raw_error, raw);
        c.slave_state = s;
    }
}

void update(void *arg, long) {
    channel *ch = static_cast<channel *>(arg);
    for (int i = 0; i < channel_count; ++i) {
        channel &c = ch[i];
        int32_t raw = frame::load_shared(c.raw_error);
        // The divisor of the previous call; 0 leaves the output as it is.
        if (c.error_scale > 0.0) c.error.set(static_cast<double>(raw) / c.error_scale);
        uint32_t master_teeth = c.master_teeth.get();
        uint32_t slave_ppr = c.slave_ppr.get();
        uint32_t slave_teeth = c.slave_teeth.get();
        uint32_t master_ppr = c.master_ppr.get();
        // The products wrap at 32 bits and are reinterpreted as signed, so a product at or above
        // 2^31 becomes a negative weight.
        frame::store_shared(c.master_increment, static_cast<int32_t>(frame::wrapping_mul(master_teeth, slave_ppr)));
        frame::store_shared(c.slave_increment, static_cast<int32_t>(frame::wrapping_mul(slave_teeth, master_ppr)));
        // Computed after the output is set, so it only takes effect in the next update call.
        c.error_scale = gearing::error_divisor(master_ppr, slave_ppr, slave_teeth);
    }
}

// Stops at the first pin that fails and returns its nonzero result; pins made before it are not
// removed here.
int make_pins(channel &c, const char *name) {
    using frame::legacy::pin;
    if (int r = pin(c.master_a, "%s.master-A", name)) return r;
    if (int r = pin(c.master_b, "%s.master-B", name)) return r;
    if (int r = pin(c.slave_a, "%s.slave-A", name)) return r;
    if (int r = pin(c.slave_b, "%s.slave-B", name)) return r;
    if (int r = pin(c.enable, "%s.enable", name)) return r;
    if (int r = pin(c.error, "%s.error", name)) return r;
    if (int r = pin(c.master_ppr, "%s.master-ppr", name)) return r;
    if (int r = pin(c.slave_ppr, "%s.slave-ppr", name)) return r;
    if (int r = pin(c.master_teeth, "%s.master-teeth", name)) return r;
    return pin(c.slave_teeth, "%s.slave-teeth", name);
}

// Pins are made at message level 2; the previous level is set back whether
// or not they all could be made.
int make_channel(channel &c, const char *name) {
    // On failure the channel's other fields are left unset; the caller then exits the component.
    if (int r = frame::legacy::at_pin_level([&] { return make_pins(c, name); })) return r;
    c.master_state = 0;
    c.slave_state = 0;
    frame::store_shared(c.master_increment, 0);
    frame::store_shared(c.slave_increment, 0);
    frame::store_shared(c.raw_error, 0);
    c.error_scale = 1.0; // steps weigh nothing until the first update
    c.error.set(0.0);
    return 0;
}

// Logs the message, exits the component and gives rtapi_app_main its -1.
int fail(const char *text) {
    rtapi_print_msg(RTAPI_MSG_ERR, "MASTER_SLAVE_GEARING: ERROR: %s\n", text);
    halg_exit(1, frame::component_id);
    return -1;
}

} // namespace

FRAME_MODINFO(author, "Orvane HAL developers")
FRAME_MODINFO(description, "Master Slave Gearing Module for HAL")
FRAME_MODINFO(license, "GPL")
FRAME_MODULE_PARAM(num_chan, "i", "number of channels")
FRAME_MODULE_PARAM(names, "1-8s", "master_slave_gearing names")
FRAME_ENTRY_NAMES()
FRAME_EXPORTS_END()
FRAME_MODULE_NAME_DEF()

extern "C" int rtapi_app_main(void) {
    int count = 0;
    // The channel count is checked before any HAL call, so a bad parameter returns without a
    // component to tear down.
    if (int r = frame::legacy::channel_count(num_chan, names, max_channels, count,
                                             "MASTER_SLAVE_GEARING: ERROR: invalid number of channels: %d\n"))
        return r;
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "MASTER_SLAVE_GEARING: ERROR: hal_init() failed\n");
        return -1;
    }
    // One block for all channels, passed as the argument of both functs.
    channels = static_cast<channel *>(halg_malloc(1, count * sizeof(channel)));
    if (!channels) return fail("hal_malloc() failed");
    channel_count = count;
    for (int i = 0; i < count; ++i) {
        char buf[42];
        const char *name = frame::legacy::channel_name(buf, "master-slave-gearing", num_chan, names, i);
        if (make_channel(channels[i], name) != 0) {
            rtapi_print_msg(RTAPI_MSG_ERR, "MASTER_SLAVE_GEARING: ERROR: counter %d var export failed\n", i);
            halg_exit(1, frame::component_id);
            return -1;
        }
    }
    // Sample uses no floating point (0); update divides doubles, so it is exported with floating
    // point on (1).
    if (hal_export_funct("master-slave-gearing.sample", sample, channels, 0, 0, frame::component_id) != 0)
        return fail("sample funct export failed");
    if (hal_export_funct("master-slave-gearing.update", update, channels, 1, 0, frame::component_id) != 0)
        return fail("update funct export failed");
    rtapi_print_msg(RTAPI_MSG_INFO, "MASTER_SLAVE_GEARING: installed %d master_slave_gearing blocks\n", count);
    // Marked ready only after every channel and both functs exist.
    halg_ready(1, frame::component_id);
    return 0;
}

extern "C" void rtapi_app_exit(void) { frame::app_exit(); }
