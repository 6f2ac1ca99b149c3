// Window comparator: under = in <= min, over = in >= max, out = neither.
// A NaN input or bound sets neither flag and so gives out 1; with min above
// max an input between them sets both and clears out.
#include "frame/module_file.hpp"

namespace {

struct band_detect {
    float_in in;
    float_in min;
    float_in max;
    bit_out out;
    bit_out under;
    bit_out over;
    frame::locals local;
};

void update(band_detect &ip, long) {
    double x = ip.in.get();
    ip.under.set(x <= ip.min.get());
    ip.over.set(x >= ip.max.get());
    ip.out.set(!ip.over.get() && !ip.under.get());
}

constexpr auto block = frame::block<band_detect>(
    frame::pins(frame::pin<&band_detect::in>("%s.in"),
                frame::pin<&band_detect::min>("%s.min"),
                frame::pin<&band_detect::max>("%s.max"),
                frame::pin<&band_detect::out>("%s.out"),
                frame::pin<&band_detect::under>("%s.under"),
                frame::pin<&band_detect::over>("%s.over")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
