// Jitter histogram: sorts how far each call of its thread comes from the
// nominal period into bins of nsbinsize ns, late calls (and deviations
// smaller than one bin) on the p side, early calls on the n side, with
// overflow counts beyond the last bin in use. One bin at a time, chosen by
// index, is shown on pbinvalue and nbinvalue; a reader walks index from 0 to
// the bin limit to fetch the whole histogram.
//
// The histogram is cleared on the first call, while reset is true, while
// nsbinsize is 0 and whenever the bin limit changes.
#include "frame/module_file.hpp"

namespace {

constexpr int32_t bins_held = 1000; // highest bin number the record holds

struct jitter_histogram {
    s32_in maxbinnumber;
    s32_in index;
    bit_in reset;
    s32_in nsbinsize;
    s32_out check;
    s32_out latency;
    s32_out pbinvalue;
    s32_out nbinvalue;
    s32_out pextra;
    s32_out nextra;
    s32_out availablebins;
    int64_t last_time;          // clock reading of the previous call
    int32_t previous_bin_limit; // bin limit of the previous call
    int32_t clear_pending;      // set: the next call clears
    int32_t pbins[bins_held + 1];
    int32_t nbins[bins_held + 1];
    int32_t bin_limit;          // bin limit of the current call
    frame::locals local;
};

void init(jitter_histogram &ip) { ip.clear_pending = 1; }

void update(jitter_histogram &ip, long period) {
    // The deviation from the period in the low 32 bits of the two times.
    const int64_t now = rtapi_get_time();
    const int32_t deviation = static_cast<int32_t>(static_cast<uint32_t>(
        static_cast<uint64_t>(now) - static_cast<uint64_t>(ip.last_time) - static_cast<uint64_t>(period)));
    ip.last_time = now;

    int32_t limit = ip.maxbinnumber.get();
    const int32_t available = ip.availablebins.get();
    if (available < limit) limit = available;
    if (limit > bins_held) limit = bins_held;
    ip.bin_limit = limit;

    if (ip.reset.get()) ip.clear_pending = 1;

    const int32_t binsize = ip.nsbinsize.get();
    if (ip.clear_pending || limit != ip.previous_bin_limit || binsize == 0) {
        ip.clear_pending = 0;
        ip.latency.set(0);
        ip.pextra.set(0);
        ip.nextra.set(0);
        for (int32_t i = 0; i <= limit; ++i) {
            ip.pbins[i] = 0;
            ip.nbins[i] = 0;
        }
    } else {
        ip.latency.set(deviation);
        // In 64 bits: the most negative deviation over a bin size of -1 does
        // not fit 32.
        const int64_t bin = static_cast<int64_t>(deviation) / binsize;
        if (bin >= 0) {
            if (bin > limit) ip.pextra.set(frame::wrapping_add<int32_t>(ip.pextra.get(), 1));
            else ip.pbins[bin] = frame::wrapping_add<int32_t>(ip.pbins[bin], 1);
        } else {
            if (-bin > limit) ip.nextra.set(frame::wrapping_add<int32_t>(ip.nextra.get(), 1));
            else ip.nbins[-bin] = frame::wrapping_add<int32_t>(ip.nbins[-bin], 1);
        }
    }
    ip.previous_bin_limit = limit;

    const int32_t index = ip.index.get();
    ip.check.set(index);
    if (index >= 0 && index <= limit) {
        ip.pbinvalue.set(ip.pbins[index]);
        ip.nbinvalue.set(ip.nbins[index]);
    } else {
        ip.pbinvalue.set(-1);
        ip.nbinvalue.set(-1);
    }
}

using R = jitter_histogram;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::maxbinnumber>("%s.maxbinnumber", bins_held),
                frame::pin<&R::index>("%s.index"),
                frame::pin<&R::reset>("%s.reset"),
                frame::pin<&R::nsbinsize>("%s.nsbinsize"),
                frame::pin<&R::check>("%s.check"),
                frame::pin<&R::latency>("%s.latency"),
                frame::pin<&R::pbinvalue>("%s.pbinvalue"),
                frame::pin<&R::nbinvalue>("%s.nbinvalue"),
                frame::pin<&R::pextra>("%s.pextra"),
                frame::pin<&R::nextra>("%s.nextra"),
                frame::pin<&R::availablebins>("%s.availablebins", bins_held)),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init);

} // namespace

FRAME_MODULE(block)
