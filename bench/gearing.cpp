// The gearing functs as their thread calls them: the classic module's two
// legacy functs over 1 and 8 channels against the accessor module's two
// functs over a list of 1, 8 and 64 instances. Times are per funct call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_check.hpp"
#include "standin/platform.hpp"

namespace {

constexpr long batch = 1000; // funct calls per benchmark iteration

void counts(const std::string &prefix) {
    for (auto [pin, v] : {std::pair{"master-ppr", "1000"}, {"slave-ppr", "500"}, {"master-teeth", "30"},
                          {"slave-teeth", "40"}, {"enable", "1"}})
        check(standin::write_text(prefix + pin, v) ? "" : "cannot set " + prefix + pin);
}

// A fresh platform with the module's units, and `funct` alone on thread "b".
void setup(bool classic, int units, const std::string &funct) {
    standin::reset();
    standin::set_module_dir(MODULE_DIR);
    check(standin::new_thread("b", 1000000));
    if (classic) {
        check(standin::load("master_slave_gearing", {"num_chan=" + std::to_string(units)}));
        for (int i = 0; i < units; ++i) counts("master-slave-gearing." + std::to_string(i) + ".");
        check(standin::add_funct("master-slave-gearing." + funct, "b"));
    } else {
        check(standin::load("master_slave_gearingv2"));
        for (int i = 0; i < units; ++i) {
            std::string name = "g" + std::to_string(i);
            check(standin::new_instance("master_slave_gearingv2", name));
            counts(name + ".");
        }
        check(standin::add_funct("master-slave-gearingv2." + funct, "b"));
    }
}

void funct_call(benchmark::State &state, bool classic, const char *funct) {
    setup(classic, static_cast<int>(state.range(0)), funct);
    for (auto _ : state) standin::run("b", batch);
    state.counters["per_call"] =
        benchmark::Counter(batch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    standin::reset();
}

BENCHMARK_CAPTURE(funct_call, classic_sample, true, "sample")->Arg(1)->Arg(8);
BENCHMARK_CAPTURE(funct_call, v2_sample, false, "sample")->Arg(1)->Arg(8)->Arg(64);
BENCHMARK_CAPTURE(funct_call, classic_update, true, "update")->Arg(1)->Arg(8);
BENCHMARK_CAPTURE(funct_call, v2_update, false, "update")->Arg(1)->Arg(8)->Arg(64);

} // namespace

BENCHMARK_MAIN();
