// Which of the half-open intervals [value(i-1), value(i)) holds in: out = i-1,
// or default-out when none does. The thresholds are meant to ascend; when
// they do not and several intervals hold in, the highest-numbered one wins.
// under = in < value0, over = in >= value(n-1), in-range = neither.
// The index is found in a local and stored once, so a reader on another
// processor never sees an intermediate one. n is the instance's pincount
// (default 2, up to 16).
#include "frame/module_file.hpp"

namespace {

struct band_locate_n {
    float_in in;
    float_in value[16];
    s32_in default_out;
    s32_out out;
    bit_out under;
    bit_out over;
    bit_out in_range;
    frame::locals_pincount local;
};

void update(band_locate_n &ip, long) {
    const int n = ip.local.pincount;
    double x = ip.in.get();
    int32_t index = ip.default_out.get();
    double lower = ip.value[0].get();
    const double first = lower;
    for (int i = 1; i < n; ++i) {
        double upper = ip.value[i].get();
        if (x >= lower && x < upper) index = i - 1;
        lower = upper;
    }
    ip.out.set(index);
    ip.under.set(x < first);
    ip.over.set(x >= lower);
    ip.in_range.set(!ip.under.get() && !ip.over.get());
}

constexpr auto block = frame::block<band_locate_n>(
    frame::pins(frame::pin<&band_locate_n::in>("%s.in"),
                frame::pin<&band_locate_n::value>("%s.value%01d"),
                frame::pin<&band_locate_n::default_out>("%s.default-out", -1),
                frame::pin<&band_locate_n::out>("%s.out"),
                frame::pin<&band_locate_n::under>("%s.under"),
                frame::pin<&band_locate_n::over>("%s.over"),
                frame::pin<&band_locate_n::in_range>("%s.in-range")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT(block)
