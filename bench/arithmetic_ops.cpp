// One funct call of the 16-input adder and of the quotient, as their thread
// calls them, in each pin model, against the same computation on a plain
// struct.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_check.hpp"
#include "standin/platform.hpp"

namespace {

using pin_values = std::vector<std::pair<std::string, std::string>>;

struct loaded {
    standin::prepared_call call;
    loaded(const std::string &module, const std::string &name, const std::vector<std::string> &params,
           const pin_values &values) {
        standin::set_module_dir(MODULE_DIR);
        static bool thread = false;
        if (!thread) {
            check(standin::new_thread("t", 1000000));
            thread = true;
        }
        check(standin::module(module) ? "" : standin::load(module));
        check(standin::new_instance(module, name, params));
        for (auto &[p, v] : values) check(standin::write_text(name + "." + p, v) ? "" : "cannot set " + p);
        check(standin::prepare_call(name + ".funct", "t", call));
    }
};

// `name` names the instance; the benchmark library calls this several times
// for each benchmark, the instance is made once.
void host_call(benchmark::State &state, const char *name, const char *module, std::vector<std::string> params,
               pin_values values) {
    static std::map<std::string, std::unique_ptr<loaded>> made;
    auto &l = made[name];
    if (!l) l = std::make_unique<loaded>(module, name, params, values);
    standin::prepared_call c = l->call;
    for (auto _ : state) benchmark::DoNotOptimize(c.fn(c.arg, &c.args));
}

// The same computations on plain structs.
struct sum16 {
    double in[16];
    int n;
    double out;
};
struct quotient {
    double in0, in1, out, deadband, last_in0, last_in1;
};

__attribute__((noinline)) int direct_sum(sum16 *s) {
    double sum = 0.0;
    for (int i = 0; i < s->n; ++i) sum = sum + s->in[i];
    s->out = sum;
    return 0;
}

__attribute__((noinline)) int direct_quotient(quotient *s) {
    double db = s->deadband;
    if (db < 1e-12) s->deadband = db = 1e-12;
    double n = s->in0, d = s->in1;
    if (s->last_in0 == n && s->last_in1 == d) return 0;
    if (d > -db && d < 0) s->out = (-n) / db;
    else if (d >= 0 && d < db) s->out = n / db;
    else s->out = n / d;
    s->last_in0 = n;
    s->last_in1 = d;
    return 0;
}

void direct_adder_n16(benchmark::State &state) {
    sum16 s{};
    s.n = 16;
    for (int i = 0; i < 16; ++i) s.in[i] = i * 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct_sum(&s));
        benchmark::ClobberMemory();
    }
}

void direct_quotient2(benchmark::State &state, double in0) {
    quotient s{in0, 3.0, 0.0, 0.0, 0.0, 0.0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct_quotient(&s));
        benchmark::ClobberMemory();
    }
}

pin_values sixteen_inputs() {
    pin_values v;
    for (int i = 0; i < 16; ++i) v.push_back({"in" + std::to_string(i), std::to_string(i * 0.5)});
    return v;
}

// quotient2 divides only when an input changed; a NaN input is never equal to
// the last one, so with in0 NaN every call divides.
BENCHMARK(direct_adder_n16);
BENCHMARK_CAPTURE(host_call, adder_n16, "adder_n16", "adder_n", {"pincount=16"}, sixteen_inputs());
BENCHMARK_CAPTURE(host_call, adder_nv2_16, "adder_nv2_16", "adder_nv2", {"pincount=16"}, sixteen_inputs());
BENCHMARK_CAPTURE(direct_quotient2, unchanged, 2.0);
BENCHMARK_CAPTURE(host_call, quotient2_unchanged, "quotient2_unchanged", "quotient2", {}, {{"in0", "2"}, {"in1", "3"}});
BENCHMARK_CAPTURE(host_call, quotient2v2_unchanged, "quotient2v2_unchanged", "quotient2v2", {}, {{"in0", "2"}, {"in1", "3"}});
BENCHMARK_CAPTURE(direct_quotient2, dividing, __builtin_nan(""));
BENCHMARK_CAPTURE(host_call, quotient2_dividing, "quotient2_dividing", "quotient2", {}, {{"in0", "nan"}, {"in1", "3"}});
BENCHMARK_CAPTURE(host_call, quotient2v2_dividing, "quotient2v2_dividing", "quotient2v2", {}, {{"in0", "nan"}, {"in1", "3"}});

} // namespace

BENCHMARK_MAIN();
