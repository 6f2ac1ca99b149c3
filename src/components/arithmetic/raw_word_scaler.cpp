// Raw converter word scaling (legacy count/names module): keeps the low
// bit-depth bits of `in`, scales them by scale-gain and, when enabled,
// smooths the result. A filter state of exactly 0.0 means "not yet seeded":
// it is then set to the current value, whether the filter is enabled or not.
#include "frame/legacy.hpp"

namespace {

struct raw_word_scaler {
    frame::legacy::link link;
    u32_in in;
    u32_in bit_depth;
    float_in scale_gain;
    bit_in filter_enable;
    float_in filter_gain;
    float_out out;
    double filtered;
};
static_assert(!u32_in::accessor, "a legacy module uses the classic model");

// The low `depth` bits; the shift count is taken modulo 256, so the pattern
// repeats every 256 (0 and 33 to 256 give no bits, 32 and 288 the whole word).
uint32_t depth_mask(uint32_t depth) {
    uint32_t shift = (32u - depth) & 0xffu;
    return shift < 32u ? 0xffffffffu >> shift : 0u;
}

void update(void *arg, long) {
    raw_word_scaler &ip = *static_cast<raw_word_scaler *>(arg);
    uint32_t word = ip.in.get() & depth_mask(ip.bit_depth.get());
    double value = ip.scale_gain.get() * static_cast<double>(word);
    if (ip.filtered == 0.0) ip.filtered = value;
    double gain = ip.filter_gain.get();
    if (ip.filter_enable.get() && gain != 0.0) {
        ip.filtered = ip.filtered + gain * (value - ip.filtered);
        ip.out.set(ip.filtered);
    } else {
        ip.out.set(value);
    }
}

int export_scaler(const char *prefix, int, int) {
    raw_word_scaler *ip = frame::legacy::alloc<raw_word_scaler>();
    if (!ip) return -12;
    if (int r = frame::legacy::pin(ip->in, "%s.in", prefix)) return r;
    if (int r = frame::legacy::pin(ip->bit_depth, "%s.bit-depth", prefix)) return r;
    if (int r = frame::legacy::pin(ip->scale_gain, "%s.scale-gain", prefix)) return r;
    if (int r = frame::legacy::pin(ip->filter_enable, "%s.filter-enable", prefix)) return r;
    if (int r = frame::legacy::pin(ip->filter_gain, "%s.filter-gain", prefix)) return r;
    if (int r = frame::legacy::pin(ip->out, "%s.out", prefix)) return r;
    ip->filtered = 0.0;
    if (int r = frame::legacy::export_funct(prefix, update, ip, frame::uses_fp)) return r;
    frame::legacy::append(&ip->link);
    return 0;
}

} // namespace

FRAME_LEGACY_COUNT_NAMES_VARS("raw_word_scaler")
FRAME_LEGACY_COUNT_NAMES("raw-word-scaler", nullptr, export_scaler)
