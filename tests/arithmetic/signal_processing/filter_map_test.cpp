// The second-order filter (classic build only) and the breakpoint map.
#include <cmath>

#include "tables.hpp"

using namespace signal_tables;

namespace {

// ---- second_order_filter -----------------------------------------------------

class second_order_filter : public table_test {
  protected:
    void SetUp() override {
        table_test::SetUp();
        // Every test in this suite starts with one instance named "f".
        instance("second_order_filter", "f");
    }
    double get(const std::string &pin) { return standin::get_float("f." + pin); }
};

// The coefficients the block designs at sample rate 1 / (period * 1e-9).
struct coefficients {
    // The numerator (n) and denominator (d) terms, already divided by a0, so the leading
    // denominator term is 1.
    double n0, n1, n2, d1, d2;
};
coefficients designed(uint32_t type, double f0, double q, uint32_t period_ns) {
    // With the 1000000 ns period used here, fs is 1000 Hz. For f0 250, w0 is pi/2, c is about 0
    // and alpha is about 1/(2 Q).
    double fs = 1.0 / (static_cast<double>(period_ns) * 1e-9);
    double w0 = f0 * 6.283185307178 / fs;
    // The tests compare these with EXPECT_EQ, so the expression must round exactly as the block's
    // does; writing q + q as 2 * q could change a last bit.
    double alpha = std::sin(w0) / (q + q);
    double c = std::cos(w0);
    // Type 1 is the low-pass (1-c)/2, 1-c, (1-c)/2. Type 2 is the notch 1, -2c, 1. Both share the
    // denominator terms.
    double b0 = type == 1 ? (1 - c) / 2 : 1;
    double b1 = type == 1 ? 1 - c : c * -2;
    double b2 = type == 1 ? (1 - c) / 2 : 1;
    double a0 = alpha + 1, a1 = c * -2, a2 = 1 - alpha;
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

TEST_F(second_order_filter, new_instance_passes_input_and_type_0_uses_the_pins) {
    // For the hand-set row with x 2: out = 2·0.5 + 0 = 1, s1 = (2·0.25 - 1·-0.5) + 0 = 1, s2 =
    // 2·0.125 - 1·0.25 = 0. On the next call out = 1 + 1 = 2.
    run_table({
        {{}, {{"enable", "0"}, {"valid", "0"}, {"type", "0"}, {"f0", "250"}, {"Q", "0.7071"}, {"n0", "1"},
              {"n1", "0"}, {"n2", "0"}, {"d1", "0"}, {"d2", "0"}, {"s1", "0"}, {"s2", "0"}}},
        {{{"in", "3"}}, {{"out", "3"}}},
        {{{"enable", "1"}}, {{"valid", "1"}, {"out", "3"}}},
        // hand-set coefficients act on the next call: out = x n0 + s1,
        // s1 = (x n1 - out d1) + s2, s2 = x n2 - out d2
        {{{"in", "2"}, {"n0", "0.5"}, {"n1", "0.25"}, {"n2", "0.125"}, {"d1", "-0.5"}, {"d2", "0.25"}},
         {{"out", "1"}, {"s1", "1"}, {"s2", "0"}}},
        {{}, {{"out", "2"}, {"s1", num((2 * 0.25 - 2 * -0.5) + 0.0)}, {"s2", num(2 * 0.125 - 2 * 0.25)}}},
    }, "f.");
}

TEST_F(second_order_filter, low_pass_design_and_unity_dc_gain) {
    set("f.type", "1");
    set("f.s1", "9");
    set("f.s2", "9");
    set("f.enable", "1");
    set("f.in", "1");
    // s1 and s2 were set to 9, so an out equal to n0 shows that the design zeroed them.
    run();
    EXPECT_TRUE(standin::get_bit("f.valid"));
    coefficients k = designed(1, 250.0, 0.7071, 1000000);
    EXPECT_EQ(get("n0"), k.n0);
    EXPECT_EQ(get("n1"), k.n1);
    EXPECT_EQ(get("n2"), k.n2);
    EXPECT_EQ(get("d1"), k.d1);
    EXPECT_EQ(get("d2"), k.d2);
    // the states were cleared before the first sample
    EXPECT_EQ(get("out"), 1.0 * k.n0 + 0.0);
    // The numerator terms sum to 2(1-c) and so do the denominator's 1+a1+a2 terms. DC gain is
    // therefore 1, and a constant input of 1 settles to 1.
    run(200);
    EXPECT_NEAR(get("out"), 1.0, 1e-12);
}

TEST_F(second_order_filter, notch_design) {
    set("f.type", "2");
    set("f.f0", "100");
    set("f.Q", "2");
    set("f.enable", "1");
    run();
    EXPECT_TRUE(standin::get_bit("f.valid"));
    coefficients k = designed(2, 100.0, 2.0, 1000000);
    EXPECT_EQ(get("n0"), k.n0);
    EXPECT_EQ(get("n1"), k.n1);
    EXPECT_EQ(get("d2"), k.d2);
}

// A design the block cannot realise leaves valid false, the coefficients as
// they were, and out following in.
TEST_F(second_order_filter, designs_accepted_and_rejected) {
    // With fs 1000 Hz, f0 500 is exactly fs / 2 and is accepted, while 600 lies above it.
    double fs = 1.0 / (1000000.0 * 1e-9);
    struct design_case {
        std::string type, f0, q;
        bool valid;
    };
    // Q is accepted from 0.5 to 2 inclusive. NaN, zero or negative f0 and type 3 are refused. Type
    // 0 designs nothing, so NaN f0 and Q do not matter.
    std::vector<design_case> cases = {
        {"1", "250", "0.7071", true},
        {"1", num(fs / 2), "0.7071", true},
        {"2", "600", "0.7071", false},
        {"1", "250", "0.5", true},
        {"1", "250", "2", true},
        {"1", "250", "0.49", false},
        {"1", "250", "2.01", false},
        {"1", "nan", "0.7071", false},
        {"1", "250", "nan", false},
        {"1", "0", "0.7071", false},
        {"2", "-10", "0.7071", false},
        {"3", "250", "0.7071", false},
        {"0", "nan", "nan", true},
    };
    int k = 0;
    for (auto &c : cases) {
        // A fresh instance per case gives every case its own rising edge of enable and untouched
        // states.
        std::string n = "d" + std::to_string(k++);
        instance("second_order_filter", n);
        SCOPED_TRACE(n + " type " + c.type + " f0 " + c.f0 + " Q " + c.q);
        set(n + ".type", c.type);
        set(n + ".f0", c.f0);
        set(n + ".Q", c.q);
        set(n + ".n1", "0.125");
        set(n + ".s1", "0.5");
        set(n + ".enable", "1");
        set(n + ".in", "4");
        run();
        EXPECT_EQ(standin::get_bit(n + ".valid"), c.valid);
        if (!c.valid) {
            EXPECT_TRUE(holds(n + ".out", "4"));
            EXPECT_TRUE(holds(n + ".n0", "1"));
            EXPECT_TRUE(holds(n + ".n1", "0.125"));
            EXPECT_TRUE(holds(n + ".s1", "0.5"));
        } else if (c.type != "0") {
            // the design cleared the states before this first sample
            EXPECT_EQ(standin::get_float(n + ".out"), 4 * standin::get_float(n + ".n0") + 0.0);
        }
    }
}

// Called outside a thread the period is 0 and there is no sample rate.
TEST_F(second_order_filter, period_zero_is_not_designed) {
    set("f.type", "1");
    set("f.enable", "1");
    set("f.in", "2");
    // call_funct is given no thread, so the block gets period 0 and cannot compute fs.
    ASSERT_EQ(standin::call_funct("f.funct"), "");
    EXPECT_FALSE(standin::get_bit("f.valid"));
    EXPECT_TRUE(holds("f.out", "2"));
}

TEST_F(second_order_filter, design_runs_only_on_a_rising_edge) {
    set("f.type", "1");
    set("f.enable", "1");
    set("f.in", "1");
    // Five enabled periods, but only the first one designs the coefficients.
    run(5);
    coefficients low = designed(1, 250.0, 0.7071, 1000000);
    // a new type while enabled changes nothing
    set("f.type", "2");
    // enable stays high, so there is no rising edge and the type-1 design stays in place.
    run();
    EXPECT_EQ(get("n1"), low.n1);
    // disabled: out follows in, the states hold
    double s1 = get("s1"), s2 = get("s2");
    set("f.enable", "0");
    set("f.in", "-7");
    // While disabled, out copies in and the filter states do not advance.
    run();
    EXPECT_TRUE(holds("f.out", "-7"));
    EXPECT_EQ(get("s1"), s1);
    EXPECT_EQ(get("s2"), s2);
    // enabled again: the notch is designed and the states start from zero
    set("f.enable", "1");
    set("f.in", "0");
    // This rising edge designs the notch and zeroes the states, so input 0 gives out 0.
    run();
    EXPECT_EQ(get("n1"), designed(2, 250.0, 0.7071, 1000000).n1);
    EXPECT_TRUE(holds("f.out", "0"));
    EXPECT_TRUE(holds("f.s1", "0"));
}

// ---- breakpoint map --------------------------------------------------------------

std::vector<testing_support::pin_value> points(const std::vector<double> &x, const std::vector<double> &y) {
    std::vector<testing_support::pin_value> v;
    char buf[32];
    for (size_t i = 0; i < x.size(); ++i) {
        // Indexes are zero-padded to two digits, so i = 3 names x-val-03 and y-val-03.
        std::snprintf(buf, sizeof buf, "x-val-%02zu", i);
        v.push_back({buf, num(x[i])});
        std::snprintf(buf, sizeof buf, "y-val-%02zu", i);
        v.push_back({buf, num(y[i])});
    }
    return v;
}

// v is taken by value, so the caller's vector is not changed.
std::vector<testing_support::pin_value> with(std::vector<testing_support::pin_value> v,
                                             const std::vector<testing_support::pin_value> &more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

const std::vector<block_case> &map_cases() {
    // With points (0,0) (1,10) (2,20) (3,40), in 2.5 gives 20 + 0.5·20 = 30. Inputs below 0 give
    // 0, and inputs above 3 give 40.
    static const std::vector<block_case> c = {
        {"piecewise_map", {}, {
            {with(points({0, 1, 2, 3}, {0, 10, 20, 40}), {{"in", "2.5"}}), {{"out", "30"}, {"out-io", "30"}}},
            {{{"in", "1"}}, {{"out", "10"}, {"out-io", "10"}}},
            {{{"in", "-1"}}, {{"out", "0"}, {"out-io", "0"}}},
            {{{"in", "0"}}, {{"out", "0"}}},
            {{{"in", "3"}}, {{"out", "40"}}},
            {{{"in", "7"}}, {{"out", "40"}}},
            {{{"in", "nan"}}, {{"out", "40"}, {"out-io", "40"}}},
            // a jump from the first segment to the last and back
            {{{"in", "0.5"}}, {{"out", "5"}}},
            {{{"in", "2.75"}}, {{"out", "35"}}},
            {{{"in", "0.25"}}, {{"out", "2.5"}}},
            {{{"in", "1.5"}}, {{"out", "15"}}},
        }},
        // Equal neighbouring x: 0/0 when the remembered segment lies between
        // them, the neighbouring segment's value otherwise.
        {"piecewise_map", {}, {
            {with(points({0, 1, 2, 3}, {0, 10, 20, 40}), {{"in", "1.5"}}), {{"out", "15"}}},
            {{{"x-val-02", "1"}, {"in", "1"}}, {{"out", "nan"}}},
            {{{"in", "0.5"}}, {{"out", "5"}}},
            {{{"in", "1"}}, {{"out", "10"}}},
        }},
        {"piecewise_map", {"pincount=2"}, {
            {with(points({0, 1}, {5, 7}), {{"in", "-1"}}), {{"out", "5"}}},
            {{{"in", "1"}}, {{"out", "7"}}},
            {{{"in", "0.5"}}, {{"out", "6"}}},
        }},
        {"piecewise_map", {"pincount=20"}, {
            {with(points({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 150}), {{"in", "14.5"}}),
             {{"out", num(14 + 0.5 * (150 - 14))}}},
            {{{"in", "15"}}, {{"out", "150"}}},
        }},
    };
    return c;
}

class breakpoint_map : public table_test {};

TEST_P(breakpoint_map, table_of_cases) { run_cases(map_cases()); }

TEST_P(breakpoint_map, breakpoint_pins_follow_pincount) {
    struct c {
        std::string param;
        int points;
    };
    int k = 0;
    // Pincount 0 falls back to the default of 4, and pincount 20 is held at 16. This is also why
    // the 20-pincount case in the table above fills only 16 points.
    for (auto [param, n] : std::vector<c>{{"", 4}, {"pincount=0", 4}, {"pincount=2", 2}, {"pincount=16", 16},
                                          {"pincount=20", 16}}) {
        std::string name = "p" + std::to_string(k++);
        // An empty param passes no arguments at all rather than an empty string.
        instance(module(), name, param.empty() ? std::vector<std::string>{} : std::vector<std::string>{param});
        EXPECT_EQ(standin::pins(name + ".x-val-").size(), static_cast<size_t>(n)) << param;
        EXPECT_EQ(standin::pins(name + ".y-val-").size(), static_cast<size_t>(n)) << param;
    }
    // the pins come in the order x..., y..., in, out, out-io
    auto ps = standin::pins("p0.");
    // Four points give 4 x pins, 4 y pins and in, out and out-io, 11 in total. The y pins
    // therefore start at index 4 and in sits at index 8.
    ASSERT_EQ(ps.size(), 11u);
    EXPECT_EQ(ps[0].name, "p0.x-val-00");
    EXPECT_EQ(ps[4].name, "p0.y-val-00");
    EXPECT_EQ(ps[8].name, "p0.in");
    EXPECT_EQ(ps[10].name, "p0.out-io");
}

// One breakpoint makes no segment: the instance is refused and leaves
// nothing behind.
TEST_P(breakpoint_map, pincount_1_is_refused) {
    ASSERT_EQ(standin::load(module()), "");
    int r = 0;
    // The non-empty string is the refusal, and r carries the -22 result.
    EXPECT_NE(standin::new_instance(module(), "p", {"pincount=1"}, &r), "");
    EXPECT_EQ(r, -22);
    EXPECT_TRUE(standin::pins("p.").empty());
    EXPECT_TRUE(standin::functs("p.").empty());
    // A refused instance must not keep a copy of its arguments alive.
    EXPECT_EQ(standin::live_argv_copies(), 0);
    // the next instance gets the default again
    instance(module(), "q");
    // The refused pincount=1 must not carry over to this instance.
    EXPECT_EQ(standin::pins("q.x-val-").size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(all, breakpoint_map, ::testing::Values("piecewise_map", "piecewise_mapv2"));

} // namespace
