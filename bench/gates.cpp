// One funct call of a gate, as its thread calls it, in each pin model,
// against the same computation on a plain struct.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_check.hpp"
#include "standin/platform.hpp"

namespace {

struct loaded {
    standin::prepared_call call;
    loaded(const std::string &module, const std::vector<std::string> &params, const std::vector<std::string> &high) {
        standin::set_module_dir(MODULE_DIR);
        static bool thread = false;
        if (!thread) {
            standin::new_thread("t", 1000000);
            thread = true;
        }
        std::string name = "b_" + module;
        check(standin::module(module) ? "" : standin::load(module));
        check(standin::new_instance(module, name, params));
        for (auto &p : high) check(standin::write_text(name + "." + p, "1") ? "" : "cannot set " + p);
        check(standin::prepare_call(name + ".funct", "t", call));
    }
};

void host_call(benchmark::State &state, const char *module, std::vector<std::string> params,
               std::vector<std::string> high) {
    // The benchmark library calls this several times; make the instance once.
    static std::map<std::string, std::unique_ptr<loaded>> made;
    auto &l = made[module];
    if (!l) l = std::make_unique<loaded>(module, params, high);
    standin::prepared_call c = l->call;
    for (auto _ : state) benchmark::DoNotOptimize(c.fn(c.arg, &c.args));
}

// The same computations on plain structs.
struct and2 {
    bool in0, in1, out;
};
struct or_n {
    bool in[16];
    int n;
    bool out;
};

__attribute__((noinline)) int direct_and2(and2 *s) {
    s->out = s->in0 && s->in1;
    return 0;
}
__attribute__((noinline)) int direct_or_n(or_n *s) {
    bool r = false;
    for (int i = 0; i < s->n && !r; ++i) r = s->in[i];
    s->out = r;
    return 0;
}

void direct_all_high2(benchmark::State &state) {
    and2 s{true, true, false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct_and2(&s));
        benchmark::ClobberMemory();
    }
}

void direct_any_high_n16(benchmark::State &state) {
    or_n s{};
    s.n = 16;
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct_or_n(&s));
        benchmark::ClobberMemory();
    }
}

// in0 true so that in1 is read too; no input of the 16-input OR is true so
// that all 16 are read.
BENCHMARK(direct_all_high2);
BENCHMARK_CAPTURE(host_call, all_high2, "all_high2", {}, {"in0", "in1"});
BENCHMARK_CAPTURE(host_call, all_high2v2, "all_high2v2", {}, {"in0", "in1"});
BENCHMARK(direct_any_high_n16);
BENCHMARK_CAPTURE(host_call, any_high_n16, "any_high_n", {"pincount=16"}, {});
BENCHMARK_CAPTURE(host_call, any_high_nv2_16, "any_high_nv2", {"pincount=16"}, {});

} // namespace

BENCHMARK_MAIN();
