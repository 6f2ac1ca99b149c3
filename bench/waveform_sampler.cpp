// The oscilloscope sampler's funct as its thread calls it (the function the
// module exported, with the thread's period), with 1 and 16 float channels,
// while a capture waits for its trigger (a sample, a trigger test and the
// drop of the oldest sample per call), against a direct copy of the same
// values into a ring. Times are per funct call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../src/components/diagnostics/waveform_block.h"
#include "bench_check.hpp"
#include "standin/platform.hpp"

namespace {

constexpr long batch = 1000; // funct calls per benchmark iteration
constexpr int ring_slots = 16000;

void sampler(benchmark::State &state) {
    const int channels = static_cast<int>(state.range(0));
    standin::reset();
    standin::set_module_dir(MODULE_DIR);
    check(standin::new_thread("b", 1000000));
    check(standin::load("waveform_sampler", {"num_samples=" + std::to_string(ring_slots)}));
    check(standin::add_funct("scope.sample", "b"));
    int seg = rtapi_shmem_new(WAVEFORM_KEY, 1, 0);
    void *p = nullptr;
    rtapi_shmem_getptr(seg, &p);
    auto *block = static_cast<waveform_shared_block *>(p);
    for (int i = 0; i < channels; ++i) {
        auto *cell = static_cast<double *>(halg_malloc(1, 8));
        *cell = i + 0.5;
        block->channel_offset[i] = static_cast<uint32_t>(reinterpret_cast<char *>(cell) - hal_shmem_base);
        block->channel_type[i] = HAL_FLOAT;
        block->channel_size[i] = 8;
    }
    block->slots_per_sample = channels;
    block->record_length = ring_slots / channels;
    block->pretrigger_samples = 100;
    block->capture_state = WAVEFORM_START;
    standin::run("b", 200); // start and fill the pre-trigger samples
    if (block->capture_state != WAVEFORM_WAITING) check("capture not waiting");
    standin::prepared_legacy_call c;
    check(standin::prepare_call("scope.sample", "b", c));
    for (auto _ : state)
        for (long n = 0; n < batch; ++n) c.fn(c.arg, c.period);
    if (block->capture_state != WAVEFORM_WAITING) check("capture no longer waiting");
    state.counters["per_call"] =
        benchmark::Counter(batch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    rtapi_shmem_delete(seg, 1);
    standin::reset();
}

// The same values copied straight into a ring with the same wrap.
void direct_copy(benchmark::State &state) {
    const int channels = static_cast<int>(state.range(0));
    std::vector<double> cells(channels);
    for (int i = 0; i < channels; ++i) cells[i] = i + 0.5;
    std::vector<uint64_t> ring(ring_slots);
    int next = 0;
    for (auto _ : state) {
        for (long n = 0; n < batch; ++n) {
            for (int i = 0; i < channels; ++i) memcpy(&ring[next + i], &cells[i], 8);
            next += channels;
            if (next + channels > ring_slots) next = 0;
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(ring.data());
    state.counters["per_call"] =
        benchmark::Counter(batch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(sampler)->Arg(1)->Arg(16);
BENCHMARK(direct_copy)->Arg(1)->Arg(16);

} // namespace

BENCHMARK_MAIN();
