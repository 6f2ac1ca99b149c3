// The pulse counter (hand-written, two functs) and step_tally (both builds).
#include "tables.hpp"

using namespace signal_tables;

namespace {

// ---- counter ---------------------------------------------------------------------

class counter : public table_test {
  protected:
    // Loads the module with `params`; the update funct runs before the
    // capture funct on thread "t".
    void load(const std::vector<std::string> &params = {}) {
        // A failing ASSERT here returns only from this helper, so the calling test goes on with
        // whatever was loaded.
        ASSERT_EQ(standin::load("counter", params), "");
        ASSERT_EQ(standin::add_funct("counter.update-counters", "t"), "");
        ASSERT_EQ(standin::add_funct("counter.capture-position", "t"), "");
    }
    int load_result(const std::vector<std::string> &params) {
        // r starts at 1, a value no test expects, so a load that leaves it unwritten can pass
        // neither as success (0) nor as a refusal (-22).
        int r = 1;
        standin::load("counter", params, &r);
        return r;
    }
};

TEST_F(counter, num_chan_outside_1_to_8_is_refused) {
    for (const char *p : {"num_chan=0", "num_chan=9", "num_chan=-1"}) {
        standin::clear_log();
        EXPECT_EQ(load_result({p}), -22) << p;
        // substr(9) drops the nine characters of "num_chan=", so "num_chan=-1" yields "-1", the
        // text the error message must quote.
        std::string n = std::string(p).substr(9);
        EXPECT_TRUE(standin::has_message("COUNTER: ERROR: invalid num_chan: " + n + "\n", RTAPI_MSG_ERR)) << p;
        // A refused num_chan must leave no component behind, not just return an error.
        EXPECT_FALSE(standin::component_exists("counter"));
    }
}

TEST_F(counter, channels_pins_functs_and_initial_values) {
    load({"num_chan=2"});
    const char *names[] = {"phase-A", "phase-Z", "index-enable", "reset", "rawcounts",
                           "counts", "position", "velocity", "position-scale"};
    for (int c = 0; c < 2; ++c) {
        auto ps = standin::pins("counter." + std::to_string(c) + ".");
        // The pins of each channel come in the order of names: index 2 is index-enable (IO), 4 is
        // rawcounts (S32), 8 is position-scale (IO).
        ASSERT_EQ(ps.size(), 9u);
        for (size_t i = 0; i < 9; ++i) EXPECT_EQ(ps[i].name, "counter." + std::to_string(c) + "." + names[i]);
        EXPECT_EQ(ps[2].dir, HAL_IO);
        EXPECT_EQ(ps[4].type, HAL_S32);
        EXPECT_EQ(ps[8].dir, HAL_IO);
    }
    // With num_chan=2 the channel numbers stop at 1.
    EXPECT_TRUE(standin::pins("counter.2.").empty());
    EXPECT_TRUE(holds("counter.1.position-scale", "1"));
    EXPECT_EQ(standin::functs(), (std::vector<std::string>{"counter.update-counters", "counter.capture-position"}));
    EXPECT_TRUE(standin::component_ready("counter"));
    EXPECT_TRUE(standin::has_message("COUNTER: installed 2 counter counters\n", RTAPI_MSG_INFO));
    // the pins are made at message level 2, and the level is set back
    std::vector<std::string> levels;
    // Only the message-level calls are kept, in call order, so both that the level is raised and
    // that it is set back are checked.
    for (auto &c : standin::calls())
        if (c.starts_with("rtapi_set_msg_level")) levels.push_back(c);
    EXPECT_EQ(levels, (std::vector<std::string>{"rtapi_set_msg_level(2)", "rtapi_set_msg_level(1)",
                                                "rtapi_set_msg_level(2)", "rtapi_set_msg_level(1)"}));
    // only counting is integer-only
    bool update_fp0 = false, capture_fp1 = false;
    for (auto &c : standin::calls()) {
        // The update funct must be exported with exactly these arguments, its last one being the
        // owner id of channel 0's first pin; for capture only the second argument, 1, is checked.
        update_fp0 |= c == "hal_export_funct(counter.update-counters, 0, 0, " + std::to_string(standin::pins("counter.0.")[0].owner) + ")";
        capture_fp1 |= c.starts_with("hal_export_funct(counter.capture-position, 1, 0, ");
    }
    EXPECT_TRUE(update_fp0);
    EXPECT_TRUE(capture_fp1);
    // The module record must carry no tags, and its export list must begin and end with these two
    // symbols.
    auto *m = standin::module("counter");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->tags.empty());
    EXPECT_EQ(m->exports.front(), "rtapi_info_description");
    EXPECT_EQ(m->exports.back(), "rtapi_fs_write");
}

// Each failure after registering unregisters the component.
TEST_F(counter, failures_while_loading) {
    // Each case names the call to fail, how many such calls succeed first, the expected load
    // result and the error message.
    struct fail_case {
        std::string call;
        int skip;
        int result;
        std::string message;
    };
    // There are nine pins per channel, so skipping 13 hal_pin_newf calls lets channel 0 finish and
    // fails channel 1. Skipping one hal_export_funct fails the second export, the capture funct.
    std::vector<fail_case> cases = {
        {"hal_xinit", 0, -22, "COUNTER: ERROR: hal_init() failed\n"},
        {"halg_malloc", 0, -12, "COUNTER: ERROR: hal_malloc() failed\n"},
        {"hal_pin_newf", 0, -5, "COUNTER: ERROR: counter 0 var export failed\n"},
        {"hal_pin_newf", 13, -5, "COUNTER: ERROR: counter 1 var export failed\n"},
        {"hal_export_funct", 0, -5, "COUNTER: ERROR: count funct export failed\n"},
        {"hal_export_funct", 1, -5, "COUNTER: ERROR: capture funct export failed\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.call + " " + std::to_string(c.skip));
        // Each case starts from an empty registry and log, and its failure is cleared at the end,
        // so only one call fails per case.
        standin::reset();
        standin::clear_log();
        standin::fail_call(c.call, c.skip);
        EXPECT_EQ(load_result({"num_chan=2"}), c.result);
        EXPECT_TRUE(standin::has_message(c.message, RTAPI_MSG_ERR));
        EXPECT_FALSE(standin::component_exists("counter"));
        // A failure while pins are being made must still restore the message level it raised.
        EXPECT_EQ(rtapi_get_msg_level(), RTAPI_MSG_ERR) << "message level set back";
        standin::clear_failures();
    }
}

TEST_F(counter, counts_rising_edges_of_phase_a) {
    load();
    // The period is 1000000 ns, so velocity is the count change times 1/scale times 1e9 / 1e6. One
    // count at scale 1 gives 1000; at scale 4 it gives 250. Position is counts / scale: 2 counts
    // at scale 4 is 0.5, and 3 counts at scale 1 is 3.
    run_table({
        {{{"counter.0.phase-A", "1"}}, {{"counter.0.rawcounts", "1"}, {"counter.0.counts", "1"}, {"counter.0.position", "1"}}},
        {{}, {{"counter.0.rawcounts", "1"}}}, // held true counts once
        {{{"counter.0.phase-A", "0"}}, {{"counter.0.rawcounts", "1"}}},
        {{{"counter.0.phase-A", "1"}}, {{"counter.0.rawcounts", "2"}, {"counter.0.velocity", num(1 * 1.0 * 1e9 / 1000000.0)}}},
        {{{"counter.0.phase-A", "0"}}, {{"counter.0.velocity", "0"}}},
        // position-scale 4: position = counts / 4
        {{{"counter.0.position-scale", "4"}}, {{"counter.0.position", "0.5"}}},
        {{{"counter.0.phase-A", "1"}}, {{"counter.0.position", "0.75"}, {"counter.0.velocity", num(1 * 0.25 * 1e9 / 1000000.0)}}},
        // position-scale 0 is replaced by 1.0 in the pin
        {{{"counter.0.position-scale", "0"}}, {{"counter.0.position-scale", "1"}, {"counter.0.position", "3"}}},
        {{{"counter.0.position-scale", "-1e-21"}}, {{"counter.0.position-scale", "1"}}},
        // reset clears the counts and the velocity's delta on that call
        {{{"counter.0.reset", "1"}, {"counter.0.phase-A", "0"}},
         {{"counter.0.rawcounts", "0"}, {"counter.0.counts", "0"}, {"counter.0.position", "0"}, {"counter.0.velocity", "0"}}},
        {{{"counter.0.reset", "0"}, {"counter.0.phase-A", "1"}}, {{"counter.0.rawcounts", "1"}}},
    }, "");
}

// The index is armed by index-enable as capture-position saw it; the latch
// clears index-enable and counts run from the index.
TEST_F(counter, index_latch) {
    load();
    // Each of the n loops is one full pulse, high for one period and low for the next, so edge(n)
    // adds exactly n counts.
    auto edge = [&](int n) {
        for (int i = 0; i < n; ++i) {
            set("counter.0.phase-A", "1");
            run();
            set("counter.0.phase-A", "0");
            run();
        }
    };
    edge(3);
    set("counter.0.phase-Z", "1");
    // Phase-Z arrives before index-enable was ever set, so counts keeps following rawcounts.
    run();
    EXPECT_TRUE(holds("counter.0.counts", "3")) << "an index pulse while not armed does nothing";
    set("counter.0.phase-Z", "0");
    set("counter.0.index-enable", "1");
    // Only after this run, where capture saw index-enable 1, is the next Z pulse able to latch.
    run(); // capture-position arms the index
    EXPECT_TRUE(holds("counter.0.index-enable", "1"));
    // the phase-A edge of the latching call is included in the latch
    set("counter.0.phase-A", "1");
    set("counter.0.phase-Z", "1");
    run();
    EXPECT_TRUE(holds("counter.0.index-enable", "0"));
    EXPECT_TRUE(holds("counter.0.rawcounts", "4"));
    // rawcounts has counted the fourth edge, but counts restarts at 0 because that same edge is
    // taken into the latch.
    EXPECT_TRUE(holds("counter.0.counts", "0"));
    set("counter.0.phase-A", "0");
    run();
    // Two more edges give rawcounts 6 but counts 2, measured from the latch.
    edge(2);
    EXPECT_TRUE(holds("counter.0.counts", "2"));
    EXPECT_TRUE(holds("counter.0.rawcounts", "6"));
}

TEST_F(counter, rawcounts_wrap_around) {
    load();
    // rawcounts is set to the largest s32 so that one edge overflows it.
    standin::set_s32("counter.0.rawcounts", 2147483647);
    set("counter.0.phase-A", "1");
    run();
    // The sum wraps to the smallest s32 instead of saturating. counts wraps with it because no
    // index has latched.
    EXPECT_TRUE(holds("counter.0.rawcounts", "-2147483648"));
    EXPECT_TRUE(holds("counter.0.counts", "-2147483648"));
}

// ---- step_tally -------------------------------------------------------------------

const std::vector<block_case> &tally_cases() {
    // The three tables count freely, with wrap, and with clamp. With wrap on 0..9, 9 plus one
    // gives 0 and 0 minus one gives 9. With clamp, 9 plus one stays 9 and 0 minus one stays 0.
    static const std::vector<block_case> c = {
        {"step_tally", {}, {
            // inputs already true on the first call do not count
            {{{"countup", "1"}}, {{"count", "0"}, {"max", "2147483647"}, {"min", "0"}}},
            {{}, {{"count", "0"}}},
            {{{"countup", "0"}}, {{"count", "0"}}},
            {{{"countup", "1"}}, {{"count", "1"}}},
            {{{"countup", "0"}, {"countdown", "1"}}, {{"count", "0"}}},
            {{{"countup", "1"}, {"countdown", "0"}}, {{"count", "1"}}},
            {{{"countup", "0"}}, {{"count", "1"}}},
            // up and down together cancel
            {{{"countup", "1"}, {"countdown", "1"}}, {{"count", "1"}}},
            // reset wins over an edge of the same call
            {{{"countup", "0"}, {"countdown", "0"}}, {}},
            {{{"countup", "1"}, {"reset", "1"}}, {{"count", "0"}}},
            // neither clamp nor wrap: past the limits freely, 32-bit wrap
            {{{"reset", "0"}, {"countup", "0"}, {"count", "2147483647"}}, {{"count", "2147483647"}}},
            {{{"countup", "1"}}, {{"count", "-2147483648"}}},
        }},
        {"step_tally", {}, {
            {{{"wrap", "1"}, {"min", "0"}, {"max", "9"}, {"count", "9"}}, {{"count", "9"}}},
            {{{"countup", "1"}}, {{"count", "0"}}},
            {{{"countup", "0"}, {"countdown", "1"}}, {{"count", "9"}}},
            // wrap wins over clamp
            {{{"countdown", "0"}, {"clamp", "1"}}, {{"count", "9"}}},
            {{{"countup", "1"}}, {{"count", "0"}}},
            // reset's 0 below min becomes max
            {{{"countup", "0"}, {"min", "3"}, {"reset", "1"}}, {{"count", "9"}}},
            // wrap at the s32 limit: max + 1 is the minimum s32, below min
            {{{"reset", "0"}, {"min", "0"}, {"max", "2147483647"}, {"count", "2147483647"}}, {}},
            {{{"countup", "1"}}, {{"count", "2147483647"}}},
        }},
        {"step_tally", {}, {
            {{{"clamp", "1"}, {"min", "0"}, {"max", "9"}, {"count", "9"}}, {{"count", "9"}}},
            {{{"countup", "1"}}, {{"count", "9"}}},
            {{{"countup", "0"}, {"count", "0"}}, {{"count", "0"}}},
            {{{"countdown", "1"}}, {{"count", "0"}}},
            // clamping adds exactly: the maximum s32 plus one stays there
            {{{"countdown", "0"}, {"max", "2147483647"}, {"count", "2147483647"}}, {{"count", "2147483647"}}},
            {{{"countup", "1"}}, {{"count", "2147483647"}}},
            {{{"countup", "0"}, {"min", "-2147483648"}, {"count", "-2147483648"}}, {{"count", "-2147483648"}}},
            {{{"countdown", "1"}}, {{"count", "-2147483648"}}},
        }},
    };
    return c;
}

class step_tally : public table_test {};

TEST_P(step_tally, table_of_cases) { run_cases(tally_cases()); }

// The same case tables run once for each of the two build names.
INSTANTIATE_TEST_SUITE_P(all, step_tally, ::testing::Values("step_tally", "step_tallyv2"));

} // namespace
