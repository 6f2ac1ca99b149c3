// The bit gates, each build from one table of cases.
#include "fixture.hpp"

using namespace testing_support;

namespace {

// Built on the first call and kept for the program's life, so the reference stays valid for both
// the instantiation and each test. Each entry names a module, its load parameters and rows of pin
// settings with expected outputs.
const std::vector<block_case> &gate_cases() {
    // Rows run in order, and a pin a row does not name keeps its value. In vote3, the row setting
    // only invert to 1 sees inputs 1,1,1 and expects 0; the next row, 1,1,0 with invert still 1,
    // also gives 0, and 0,0,0 then gives 1.
    static const std::vector<block_case> c = {
        {"all_high2", {}, {
            {{{"in0", "0"}, {"in1", "0"}}, {{"out", "0"}}},
            {{{"in0", "1"}, {"in1", "0"}}, {{"out", "0"}}},
            {{{"in0", "0"}, {"in1", "1"}}, {{"out", "0"}}},
            {{{"in0", "1"}, {"in1", "1"}}, {{"out", "1"}}},
        }},
        {"any_high2", {}, {
            {{{"in0", "0"}, {"in1", "0"}}, {{"out", "0"}}},
            {{{"in0", "1"}, {"in1", "0"}}, {{"out", "1"}}},
            {{{"in0", "0"}, {"in1", "1"}}, {{"out", "1"}}},
            {{{"in0", "1"}, {"in1", "1"}}, {{"out", "1"}}},
            {{{"in0", "0"}, {"in1", "0"}}, {{"out", "0"}}},
        }},
        {"parity2", {}, {
            {{{"in0", "0"}, {"in1", "0"}}, {{"out", "0"}}},
            {{{"in0", "1"}, {"in1", "0"}}, {{"out", "1"}}},
            {{{"in0", "0"}, {"in1", "1"}}, {{"out", "1"}}},
            {{{"in0", "1"}, {"in1", "1"}}, {{"out", "0"}}},
        }},
        {"vote3", {}, {
            {{{"in1", "0"}, {"in2", "0"}, {"in3", "0"}, {"invert", "0"}}, {{"out", "0"}}},
            {{{"in1", "1"}, {"in2", "0"}, {"in3", "0"}}, {{"out", "0"}}},
            {{{"in1", "1"}, {"in2", "1"}, {"in3", "0"}}, {{"out", "1"}}},
            {{{"in1", "0"}, {"in2", "1"}, {"in3", "1"}}, {{"out", "1"}}},
            {{{"in1", "1"}, {"in2", "0"}, {"in3", "1"}}, {{"out", "1"}}},
            {{{"in1", "1"}, {"in2", "1"}, {"in3", "1"}}, {{"out", "1"}}},
            {{{"invert", "1"}}, {{"out", "0"}}},
            {{{"in1", "1"}, {"in2", "1"}, {"in3", "0"}}, {{"out", "0"}}},
            {{{"in1", "0"}, {"in2", "0"}, {"in3", "0"}}, {{"out", "1"}}},
        }},
        {"not", {}, {
            {{}, {{"out", "1"}}},
            {{{"in", "1"}}, {{"out", "0"}}},
            {{{"in", "0"}}, {{"out", "1"}}},
        }},
        {"gated_drive_bit", {}, {
            {{{"in", "1"}, {"enable", "0"}}, {{"out", "0"}}},
            {{{"enable", "1"}}, {{"out", "1"}}},
            {{{"in", "0"}}, {{"out", "0"}}},
            // disabled: out keeps whatever it holds, whatever in is
            {{{"enable", "0"}, {"out", "1"}}, {{"out", "1"}}},
            {{{"in", "1"}}, {{"out", "1"}}},
            {{{"in", "0"}, {"out", "0"}}, {{"out", "0"}}},
        }},
        {"any_high_n", {}, {
            {{{"in0", "0"}, {"in1", "0"}}, {{"out", "0"}}},
            {{{"in1", "1"}}, {{"out", "1"}}},
            {{{"in0", "1"}, {"in1", "0"}}, {{"out", "1"}}},
        }},
        {"any_high_n", {"pincount=5"}, {
            {{}, {{"out", "0"}}},
            {{{"in4", "1"}}, {{"out", "1"}}},
            {{{"in4", "0"}, {"in2", "1"}}, {{"out", "1"}}},
            {{{"in2", "0"}}, {{"out", "0"}}},
        }},
        {"all_high_n", {}, {
            {{{"in0", "1"}, {"in1", "0"}}, {{"out", "0"}}},
            {{{"in1", "1"}}, {{"out", "1"}}},
            {{{"in0", "0"}}, {{"out", "0"}}},
        }},
        {"all_high_n", {"pincount=16"}, {
            {{{"in0", "1"}, {"in1", "1"}, {"in2", "1"}, {"in3", "1"}, {"in4", "1"}, {"in5", "1"},
              {"in6", "1"}, {"in7", "1"}, {"in8", "1"}, {"in9", "1"}, {"in10", "1"}, {"in11", "1"},
              {"in12", "1"}, {"in13", "1"}, {"in14", "1"}, {"in15", "0"}}, {{"out", "0"}}},
            {{{"in15", "1"}}, {{"out", "1"}}},
        }},
    };
    return c;
}

// Every parameter of this suite runs through the one table from gate_cases.
class bit_gates : public table_test {};

TEST_P(bit_gates, table_of_cases) { run_cases(gate_cases()); }

// all_high_n has only the accessor build.
INSTANTIATE_TEST_SUITE_P(all, bit_gates, ::testing::ValuesIn(modules_of(gate_cases(), {"all_high_n"})));

// Runs each test once for each of the two builds named in the instantiation below.
class two_builds : public platform_test, public ::testing::WithParamInterface<std::string> {};

// Any non-zero byte in a bit cell reads as true; outputs are written 0 or 1.
TEST_P(two_builds, all_high2_reads_any_nonzero_byte_as_true) {
    std::string m = GetParam();
    instance(m, "g");
    // With in0 false the result is false whatever in1's cell holds.
    set("g.in0", "0");
    // Puts the raw byte 7 in in1's cell, which is neither 0 nor 1.
    standin::set_bit_raw("g.in1", 7);
    run();
    EXPECT_TRUE(holds("g.out", "0"));
    set("g.in0", "1");
    run();
    EXPECT_TRUE(holds("g.out", "1")); // any non-zero byte is true
}

TEST_P(two_builds, n_input_gates_make_pins_by_pincount) {
    // Picks the n-input module of the same build: any_high_n goes with all_high2, and any_high_nv2
    // with all_high2v2.
    std::string m = GetParam() == "all_high2" ? "any_high_n" : "any_high_nv2";
    struct c { std::string param; int inputs; };
    int k = 0;
    // A pincount below 1, or none at all, gives 2 inputs; above 16, the count is capped at 16. For
    // example, pincount=20 gives in0 to in15.
    for (auto [param, inputs] : std::vector<c>{{"", 2}, {"pincount=-1", 2}, {"pincount=0", 2}, {"pincount=1", 1},
                                               {"pincount=16", 16}, {"pincount=20", 16}}) {
        // Each pincount gets a fresh instance name, so its pins cannot clash with those of an
        // earlier instance.
        std::string name = "n" + std::to_string(k++);
        instance(m, name, param.empty() ? std::vector<std::string>{} : std::vector<std::string>{param});
        int count = 0;
        // The ".in" prefix leaves out the .out pin. Only input-direction pins are counted.
        for (auto &p : standin::pins(name + ".in")) count += p.dir == HAL_IN;
        EXPECT_EQ(count, inputs) << param;
        // Inputs are numbered from 0, so the last one is inputs - 1, e.g. in15 for 16.
        EXPECT_TRUE(standin::pin_exists(name + ".in" + std::to_string(inputs - 1)));
        EXPECT_TRUE(standin::pin_exists(name + ".out"));
    }
}

INSTANTIATE_TEST_SUITE_P(all, two_builds, ::testing::Values("all_high2", "all_high2v2"));

// The legacy logic module, made at load time from count, names and personality.
class logic_module : public platform_test {
  protected:
    void load(const std::vector<std::string> &params) {
        // Any non-empty result is the load's error text, and it ends the test.
        ASSERT_EQ(standin::load("logic", params), "");
    }
};

TEST_F(logic_module, personality_0x703_gives_and_or_xor_of_three_inputs) {
    load({"personality=0x703"});
    ASSERT_EQ(standin::add_funct("logic.0", "t"), "");
    struct row { const char *in[3]; const char *and_, *or_, *xor_; };
    // xor is true for an odd count of true inputs: 1,1,0 gives 0, while 1,1,1 gives 1.
    for (const row &r : std::vector<row>{{{"1", "1", "0"}, "0", "1", "0"},
                                         {{"1", "1", "1"}, "1", "1", "1"},
                                         {{"0", "0", "0"}, "0", "0", "0"},
                                         {{"0", "1", "0"}, "0", "1", "1"}}) {
        set("logic.0.in-00", r.in[0]);
        set("logic.0.in-01", r.in[1]);
        set("logic.0.in-02", r.in[2]);
        run();
        EXPECT_TRUE(holds("logic.0.and", r.and_));
        EXPECT_TRUE(holds("logic.0.or", r.or_));
        EXPECT_TRUE(holds("logic.0.xor", r.xor_));
    }
}

// With no inputs, and holds true, because no input can be false.
TEST_F(logic_module, personality_0x100_has_no_inputs_and_and_is_always_true) {
    load({"personality=0x100"});
    EXPECT_EQ(standin::pins("logic.0.in").size(), 0u);
    EXPECT_FALSE(standin::pin_exists("logic.0.or"));
    ASSERT_EQ(standin::add_funct("logic.0", "t"), "");
    run();
    EXPECT_TRUE(holds("logic.0.and", "1"));
}

TEST_F(logic_module, count_and_names_make_the_instances) {
    // As the checks show, logic.0 (0x201) gets an or output and logic.1 (0x402) gets in-01 and an
    // xor output.
    load({"count=2", "personality=0x201,0x402"});
    EXPECT_EQ(standin::functs(), (std::vector<std::string>{"logic.0", "logic.1"}));
    EXPECT_TRUE(standin::pin_exists("logic.0.or"));
    EXPECT_TRUE(standin::pin_exists("logic.1.in-01"));
    EXPECT_TRUE(standin::pin_exists("logic.1.xor"));
    EXPECT_TRUE(standin::component_ready("logic"));
}

TEST_F(logic_module, neither_count_nor_names_makes_logic_0) {
    // With no parameters, the load still makes one instance, logic.0.
    load({});
    EXPECT_EQ(standin::functs(), std::vector<std::string>{"logic.0"});
}

TEST_F(logic_module, sixteen_names_make_sixteen_instances) {
    std::string names;
    // Builds "q0,q1,...,q15", with a comma before every name but the first.
    for (int i = 0; i < 16; ++i) names += (i ? "," : "") + std::string("q") + std::to_string(i);
    load({"names=" + names, "personality=0x101"});
    EXPECT_EQ(standin::functs().size(), 16u);
    EXPECT_TRUE(standin::pin_exists("q0.in-00")); // personality[0] = 0x101
    EXPECT_TRUE(standin::pin_exists("q0.and"));
    EXPECT_FALSE(standin::pin_exists("q15.and")); // personality[15] = 0
    EXPECT_EQ(standin::functs().back(), "q15");
}

TEST_F(logic_module, count_with_names_is_refused_and_unregistered) {
    int r = 0;
    // The load is refused with -22 and a level-1 message.
    EXPECT_NE(standin::load("logic", {"count=2", "names=a,b"}, &r), "");
    EXPECT_EQ(r, -22);
    EXPECT_TRUE(standin::has_message("count= and names= are mutually exclusive\n", 1));
    EXPECT_FALSE(standin::component_exists("logic"));
    // The last recorded call is halg_exit, so the component was registered and then ended.
    EXPECT_TRUE(standin::calls().back().starts_with("halg_exit(1, "));
}

TEST_F(logic_module, more_than_16_inputs_are_limited_with_a_message) {
    // The low byte, 0x14, asks for 20 inputs; only in-00 to in-15 are made.
    load({"personality=0x114"}); // 20 inputs asked
    EXPECT_EQ(standin::pins("logic.0.in-").size(), 16u);
    EXPECT_TRUE(standin::has_message("limited to 16", 1));
    ASSERT_EQ(standin::add_funct("logic.0", "t"), "");
    // Pads numbers below 10 to two digits, giving in-00 to in-09, then in-10 to in-15.
    for (int i = 0; i < 16; ++i) set("logic.0.in-" + std::string(i < 10 ? "0" : "") + std::to_string(i), "1");
    run();
    EXPECT_TRUE(holds("logic.0.and", "1"));
}

TEST_F(logic_module, a_failing_instance_stops_the_load_and_unregisters) {
    standin::fail_call("hal_pin_newf", 3, -17);
    int r = 0;
    EXPECT_NE(standin::load("logic", {"count=3", "personality=0x302"}, &r), "");
    // The load fails with the same code the failing hal_pin_newf call returned.
    EXPECT_EQ(r, -17);
    EXPECT_FALSE(standin::component_exists("logic"));
}

TEST_F(logic_module, no_memory_for_the_record_fails_the_load) {
    standin::fail_call("halg_malloc");
    int r = 0;
    EXPECT_NE(standin::load("logic", {}, &r), "");
    // Only a negative result is required, not a particular code.
    EXPECT_LT(r, 0);
}

} // namespace
