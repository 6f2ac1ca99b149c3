// One call of the jitter histogram's funct, as its thread calls it, in each
// pin model, against the same computation on a plain struct. Every call reads
// the clock, counts its deviation in a bin and shows the selected bin.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench_check.hpp"
#include "standin/platform.hpp"

namespace {

// Calls follow one another far faster than the 1 ms period, so the deviation
// is nearly minus one period; with bins of 1 ms it is counted in bin 0 on
// every call, and bin 1 is shown.
struct loaded {
    standin::prepared_call call;
    explicit loaded(const std::string &module) {
        standin::set_module_dir(MODULE_DIR);
        static bool thread = false;
        if (!thread) {
            check(standin::new_thread("t", 1000000));
            thread = true;
        }
        const std::string name = "h_" + module;
        check(standin::module(module) ? "" : standin::load(module));
        check(standin::new_instance(module, name));
        check(standin::write_text(name + ".nsbinsize", "1000000") ? "" : "cannot set nsbinsize");
        check(standin::write_text(name + ".index", "1") ? "" : "cannot set index");
        check(standin::prepare_call(name + ".funct", "t", call));
    }
};

void host_call(benchmark::State &state, const char *module) {
    static std::map<std::string, std::unique_ptr<loaded>> made;
    auto &l = made[module];
    if (!l) l = std::make_unique<loaded>(module);
    standin::prepared_call c = l->call;
    for (auto _ : state) benchmark::DoNotOptimize(c.fn(c.arg, &c.args));
}

// The same computation on a plain struct.
struct histogram {
    int32_t maxbinnumber = 1000, index = 1, nsbinsize = 1000000;
    bool reset = false;
    int32_t check, latency, pbinvalue, nbinvalue, pextra, nextra, availablebins = 1000;
    int64_t last_time = 0;
    int32_t previous_bin_limit = 0, clear_pending = 1;
    int32_t pbins[1001], nbins[1001];
    int32_t bin_limit = 0;
};

__attribute__((noinline)) int direct_update(histogram *h, long period) {
    const int64_t now = rtapi_get_time();
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(
        static_cast<uint64_t>(now) - static_cast<uint64_t>(h->last_time) - static_cast<uint64_t>(period)));
    h->last_time = now;
    int32_t limit = h->maxbinnumber < h->availablebins ? h->maxbinnumber : h->availablebins;
    if (limit > 1000) limit = 1000;
    h->bin_limit = limit;
    if (h->reset) h->clear_pending = 1;
    if (h->clear_pending || limit != h->previous_bin_limit || h->nsbinsize == 0) {
        h->clear_pending = 0;
        h->latency = h->pextra = h->nextra = 0;
        for (int32_t i = 0; i <= limit; ++i) h->pbins[i] = h->nbins[i] = 0;
    } else {
        h->latency = d;
        const int64_t q = static_cast<int64_t>(d) / h->nsbinsize;
        if (q >= 0) {
            if (q > limit) h->pextra = static_cast<int32_t>(static_cast<uint32_t>(h->pextra) + 1u);
            else h->pbins[q] = static_cast<int32_t>(static_cast<uint32_t>(h->pbins[q]) + 1u);
        } else {
            if (-q > limit) h->nextra = static_cast<int32_t>(static_cast<uint32_t>(h->nextra) + 1u);
            else h->nbins[-q] = static_cast<int32_t>(static_cast<uint32_t>(h->nbins[-q]) + 1u);
        }
    }
    h->previous_bin_limit = limit;
    h->check = h->index;
    if (h->index >= 0 && h->index <= limit) {
        h->pbinvalue = h->pbins[h->index];
        h->nbinvalue = h->nbins[h->index];
    } else {
        h->pbinvalue = h->nbinvalue = -1;
    }
    return 0;
}

void direct_jitter_histogram(benchmark::State &state) {
    auto h = std::make_unique<histogram>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct_update(h.get(), 1000000));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(direct_jitter_histogram);
BENCHMARK_CAPTURE(host_call, jitter_histogram, "jitter_histogram");
BENCHMARK_CAPTURE(host_call, jitter_histogramv2, "jitter_histogramv2");

} // namespace

BENCHMARK_MAIN();
