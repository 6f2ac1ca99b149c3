// Running statistics and speed-ratio scaling, both builds of each.
#include "tables.hpp"

using namespace signal_tables;

namespace {

// A Welford run over `samples` from a restart, as the block computes it;
// returns mean and variance after each sample.
struct moments {
    double mean, variance;
};
std::vector<moments> welford(const std::vector<double> &samples) {
    std::vector<moments> out;
    double mean = 0.0, sq = 0.0;
    uint32_t n = 0;
    for (double x : samples) {
        ++n;
        double d = x - mean;
        mean = mean + d / static_cast<double>(n);
        sq = sq + d * (x - mean);
        out.push_back({mean, sq / static_cast<double>(n - 1u)});
    }
    return out;
}

const std::vector<block_case> &cases() {
    static const std::vector<block_case> c = [] {
        std::vector<block_case> v;
        // Enabled from the first call: that call restarts and takes the first
        // sample; the variance of one sample is 0/0.
        std::vector<double> xs{2, 4, 4, 4, 5, 5, 7, 9};
        auto m = welford(xs);
        block_case run{"running_moments", {}, {}};
        for (size_t i = 0; i < xs.size(); ++i)
            run.steps.push_back({{{"in", num(xs[i])}, {"enable", "1"}},
                                 {{"mean", num(m[i].mean)},
                                  {"variance", i == 0 ? "nan" : num(m[i].variance)},
                                  {"n", std::to_string(i + 1)}}});
        // Disabled: everything holds, whatever the input does.
        run.steps.push_back({{{"in", "100"}, {"enable", "0"}}, {{"mean", "5"}, {"n", "8"}, {"variance", num(m[7].variance)}}});
        run.steps.push_back({{{"in", "-3"}}, {{"mean", "5"}, {"n", "8"}}});
        // Enabled again: a new run from this sample.
        run.steps.push_back({{{"in", "6"}, {"enable", "1"}}, {{"mean", "6"}, {"n", "1"}, {"variance", "nan"}}});
        run.steps.push_back({{{"in", "8"}}, {{"mean", "7"}, {"n", "2"}, {"variance", "2"}}});
        v.push_back(run);

        // The ratio is formed first: 0.1 * (3 / 3) is 0.1, (0.1 * 3) / 3 is not.
        v.push_back({"speed_ratio_scaler", {}, {
            {{{"enable", "1"}, {"in", "10"}, {"vel", "50"}, {"feed", "100"}}, {{"out", "5"}}},
            {{{"enable", "0"}}, {{"out", "10"}}},
            {{{"enable", "1"}, {"in", "0.1"}, {"vel", "3"}, {"feed", "3"}}, {{"out", num(0.1 * (3.0 / 3.0))}}},
            {{{"in", "10"}, {"vel", "50"}, {"feed", "0"}}, {{"out", "inf"}}},
            {{{"in", "-10"}}, {{"out", "-inf"}}},
            {{{"in", "0"}}, {{"out", "nan"}}},
            {{{"in", "10"}, {"vel", "0"}}, {{"out", "nan"}}},
            {{{"enable", "0"}, {"in", "7"}}, {{"out", "7"}}},
        }});
        return v;
    }();
    return c;
}

class statistics : public table_test {};

TEST_P(statistics, table_of_cases) { run_cases(cases()); }

INSTANTIATE_TEST_SUITE_P(all, statistics,
                         ::testing::Values("running_moments", "running_momentsv2", "speed_ratio_scaler",
                                           "speed_ratio_scalerv2"));

class moments_count : public table_test {};

// The sample count stops at its maximum; a count that wrapped to 0 would
// turn the mean into NaN for the rest of the run.
TEST_P(moments_count, count_saturates_at_its_maximum) {
    instance(module(), "m");
    set("m.in", "4");
    set("m.enable", "1");
    run();
    standin::set_u32("m.n", 4294967294u);
    run();
    EXPECT_TRUE(holds("m.n", "4294967295"));
    set("m.in", "8");
    run();
    EXPECT_TRUE(holds("m.n", "4294967295"));
    double mean = standin::get_float("m.mean");
    EXPECT_GT(mean, 4.0);
    EXPECT_LT(mean, 4.001);
}

INSTANTIATE_TEST_SUITE_P(all, moments_count, ::testing::Values("running_moments", "running_momentsv2"));

} // namespace
