// Electronic gearing: both modules from one table of cases, then what is
// particular to each (channels made at load, instances on a list).
#include "fixture.hpp"

#include <cmath>
#include <optional>

using namespace testing_support;

namespace {

// One gearing unit as the tests drive it: its pin prefix and its two functs,
// each on a thread of its own so a step can call either.
struct unit {
    std::string module;
    std::string prefix;
};

// Drives either gearing module the same way. make() loads the module and sets prefix; set() on
// prefix-relative pins and call() come after it, since prefix is empty until then.
class gearing_test : public platform_test {
  protected:
    void make(const std::string &module) {
        // The classic module makes its channels at load. num_chan=1 gives the single channel
        // master-slave-gearing.0, and its functs bear the module's hyphenated name.
        if (module == "master_slave_gearing") {
            ASSERT_EQ(standin::load(module, {"num_chan=1"}), "");
            prefix = "master-slave-gearing.0.";
            attach("master-slave-gearing");
        } else {
            // The v2 module makes no pins at load. Instance g supplies them, and the functs named
            // master-slave-gearingv2 are shared by every instance.
            ASSERT_EQ(standin::load(module), "");
            ASSERT_EQ(standin::new_instance(module, "g"), "");
            prefix = "g.";
            attach("master-slave-gearingv2");
        }
    }
    void attach(const std::string &functs) {
        // One thread per funct lets a step run sample without update or the reverse.
        ASSERT_EQ(standin::new_thread("s", 1000000), "");
        ASSERT_EQ(standin::new_thread("u", 1000000), "");
        ASSERT_EQ(standin::add_funct(functs + ".sample", "s"), "");
        ASSERT_EQ(standin::add_funct(functs + ".update", "u"), "");
    }
    // 's' calls the sample funct, 'u' the update funct, in the order given.
    void call(const std::string &calls) {
        // Each character runs its thread for one cycle, and any character but 's' runs update, so
        // "su" samples the encoders and then recomputes error.
        for (char c : calls) ASSERT_EQ(standin::run(c == 's' ? "s" : "u", 1), "");
    }
    double error() { return standin::get_float(prefix + "error"); }
    std::string prefix;
};

// One row of a case: pins to set relative to prefix, then functs to call, then an optional
// expected error.
struct gear_step {
    // In the disabled case, master-A 1 set while enable is 0 is followed but not counted. The
    // later master-B 1 is then a move 10 -> 11 from the followed state: one forward master step,
    // giving error -1.
    std::vector<pin_value> set;
    // When both levels of an encoder change within one call, as slave 00 -> 11 in the
    // both-changing case, nothing counts and the new levels become the reference. There, master 11
    // -> 10 is one place backward, and a backward master step adds, taking error from 1 to 2.
    std::string calls;
    std::optional<double> error; // checked after the calls when given
};

// Sets the four counts in the order master-ppr, slave-ppr, master-teeth, slave-teeth and also
// enables the unit.
std::vector<pin_value> counts(const char *master_ppr, const char *slave_ppr, const char *master_teeth,
                              const char *slave_teeth) {
    return {{"master-ppr", master_ppr}, {"slave-ppr", slave_ppr}, {"master-teeth", master_teeth},
            {"slave-teeth", slave_teeth}, {"enable", "1"}};
}

// what names the case in the trace of any failure.
struct gear_case {
    std::string what;
    std::vector<gear_step> steps;
};

// Weights 5, 3, 7, 2: a master step weighs 7 x 3 = 21, a slave step 2 x 5 = 10,
// and the divisor is 5 x 3 x 2 = 30.
const std::vector<gear_case> &gear_cases() {
    // A slave step weighs slave-teeth x master-ppr, a master step master-teeth x slave-ppr. In the
    // first case a slave step weighs 256 x 4096 = 2^20 and the divisor is 4096 x 4096 x 256 =
    // 2^32, so 1/4096 needs a divisor wider than 32 bits. In the second, 1100 x 2000 = 2,200,000
    // is divided by 4,400,000,000; in 32 bits that divisor would be 105,032,704, about 42 times
    // too small.
    static const std::vector<gear_case> c = {
        {"one slave step reads 1/slave-ppr where a 32-bit divisor would wrap to 0", {
            {counts("4096", "4096", "1", "256"), "u", 0.0},
            {{{"slave-A", "1"}}, "s", {}},
            {{}, "u", 1.0 / 4096},
        }},
        {"one slave step reads 1/slave-ppr where a 32-bit divisor would be 42 times too small", {
            {counts("2000", "2000", "1", "1100"), "u", 0.0},
            {{{"slave-A", "1"}}, "s", {}},
            {{}, "u", 1.0 / 2000},
        }},
        {"forward and backward cycles of both encoders", {
            {counts("5", "3", "7", "2"), "u", 0.0},
            {{{"slave-A", "1"}}, "s", {}},
            {{{"slave-B", "1"}}, "s", {}},
            {{{"slave-A", "0"}}, "s", {}},
            {{{"slave-B", "0"}}, "su", 40.0 / 30},
            {{{"master-A", "1"}}, "s", {}},
            {{{"master-B", "1"}}, "s", {}},
            {{{"master-A", "0"}}, "s", {}},
            {{{"master-B", "0"}}, "su", -44.0 / 30},
            {{{"slave-B", "1"}}, "s", {}},
            {{{"slave-A", "1"}}, "s", {}},
            {{{"slave-B", "0"}}, "s", {}},
            {{{"slave-A", "0"}}, "su", -84.0 / 30},
            {{{"master-B", "1"}}, "s", {}},
            {{{"master-A", "1"}}, "s", {}},
            {{{"master-B", "0"}}, "s", {}},
            {{{"master-A", "0"}}, "su", 0.0},
        }},
        {"disabled: master steps do not count, its state follows, slave steps count", {
            {counts("1", "1", "1", "1"), "u", 0.0},
            {{{"enable", "0"}, {"master-A", "1"}}, "su", 0.0},
            {{{"enable", "1"}}, "su", 0.0},         // the move made meanwhile is not counted
            {{{"master-B", "1"}}, "su", -1.0},      // 10 -> 11 counts from the followed state
            {{{"enable", "0"}, {"slave-A", "1"}}, "su", 0.0},
        }},
        {"both inputs changing in one call: no step, the new levels become the reference", {
            {counts("1", "1", "1", "1"), "u", 0.0},
            {{{"slave-A", "1"}, {"slave-B", "1"}}, "su", 0.0},
            {{{"slave-A", "0"}}, "su", 1.0},        // 11 -> 01 is forward
            {{{"master-A", "1"}, {"master-B", "1"}}, "su", 1.0},
            {{{"master-B", "0"}}, "su", 2.0},       // 11 -> 10 is reverse: + master increment
        }},
        {"new counts: increments at once, the divisor one update later", {
            {counts("1", "1", "1", "1"), "u", 0.0},
            {{{"slave-A", "1"}}, "su", 1.0},
            {{{"slave-teeth", "2"}}, "u", 1.0},     // still divided by 1
            {{}, "u", 0.5},
            {{{"slave-B", "1"}}, "su", 1.5},        // this step already weighs 2
        }},
        {"a zero divisor leaves the output as it is", {
            {counts("1", "1", "1", "1"), "u", 0.0},
            {{{"slave-A", "1"}}, "su", 1.0},
            {{{"slave-ppr", "0"}}, "u", 1.0},
            {{{"slave-B", "1"}}, "su", 1.0},
            {{}, "u", 1.0},
            {{{"slave-ppr", "4"}}, "u", 1.0},
            {{}, "u", 0.5},
        }},
        {"weights are 32-bit products that wrap", {
            {counts("1", "65536", "65536", "1"), "u", 0.0},
            {{{"master-A", "1"}}, "su", 0.0},       // 65536 x 65536 wraps to 0
            {{{"slave-A", "1"}}, "su", 1.0 / 65536},
        }},
        {"steps weigh nothing before the first update, which divides by 1", {
            {{{"slave-A", "1"}, {"enable", "1"}, {"master-A", "1"}}, "s", {}},
            {{}, "u", 0.0},
            {{}, "u", 0.0},                         // counts still 0: divisor 0
        }},
    };
    return c;
}

// Parameterised by module name, so every case and transition runs against both gearing modules. In
// the wrap case a master step weighs 65536 x 65536 = 2^32, which wraps to 0, while a slave step
// weighs 1 over divisor 65536.
class both_modules : public gearing_test, public ::testing::WithParamInterface<std::string> {};

// Tracing the cycles case: four forward slave steps add 4 x 10 = 40, giving 40/30. Four forward
// master steps subtract 4 x 21 = 84, leaving -44. The backward slave cycle takes 40 more, to -84,
// and the backward master cycle adds 84 back to 0.
TEST_P(both_modules, table_of_cases) {
    // In the new-counts case, the weights 1 + 2 = 3 are divided by the new divisor 2 only from the
    // second update on, giving 1.5. In the zero-divisor case the sum reaches 2 while error stays
    // 1; slave-ppr 4 then yields 2/4 = 0.5 one update after it is set.
    for (auto &c : gear_cases()) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset platform and a fresh unit, so encoder levels and sums
        // never carry over between cases.
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        make(GetParam());
        int n = 0;
        for (auto &s : c.steps) {
            ++n;
            // Pin names in a step are relative, so the same table serves g. and
            // master-slave-gearing.0.
            for (auto &[pin, v] : s.set) set(prefix + pin, v);
            call(s.calls);
            // Steps without an expected value only run their functs; n numbers the step in the
            // failure text.
            if (s.error) {
                EXPECT_EQ(error(), *s.error) << "at step " << n;
            }
        }
    }
}

// Every (previous, present) pair of levels of each encoder. Forward runs
// through (A, B) = 00, 10, 11, 01: a move of one place along that cycle is a
// step, two places (both changed) or none is no step.
TEST_P(both_modules, all_sixteen_transitions_of_each_encoder) {
    // Position of (A, B) on the forward cycle: 00 is 0, 10 is 1, 11 is 2 and 01 is 3.
    auto place = [](int a, int b) { return a ? (b ? 2 : 1) : (b ? 3 : 0); };
    make(GetParam());
    // Unit counts make every weight and the divisor 1, so each counted step moves error by exactly
    // 1.
    for (auto &[pin, v] : counts("1", "1", "1", "1")) set(prefix + pin, v);
    // This update sets the divisor; steps weigh nothing before the first update.
    call("u");
    for (std::string enc : {"slave", "master"}) {
        int sign = enc == "slave" ? 1 : -1; // a forward master step subtracts
        // from and to hold A in bit 0 and B in bit 1, covering all 16 pairs for each encoder.
        for (int from = 0; from < 4; ++from)
            for (int to = 0; to < 4; ++to) {
                set(prefix + enc + "-A", std::to_string(from & 1));
                set(prefix + enc + "-B", std::to_string(from >> 1));
                // Sampling the from levels makes them the reference, and update publishes the
                // error read as before.
                call("su");
                double before = error();
                set(prefix + enc + "-A", std::to_string(to & 1));
                set(prefix + enc + "-B", std::to_string(to >> 1));
                call("su");
                // Adding 4 keeps the difference non-negative before % 4. From 01 (place 3) to 00
                // (place 0) gives (0 - 3 + 4) % 4 = 1, one place forward.
                int move = (place(to & 1, to >> 1) - place(from & 1, from >> 1) + 4) % 4;
                // Move 3 is one place backward. Move 2 means both inputs changed and 0 means no
                // change; neither is a step.
                int expected = move == 1 ? 1 : move == 3 ? -1 : 0;
                EXPECT_EQ(error() - before, sign * expected)
                    << enc << " A,B " << (from & 1) << (from >> 1) << " -> " << (to & 1) << (to >> 1);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(gearing, both_modules, ::testing::Values("master_slave_gearing", "master_slave_gearingv2"));

// ---- master_slave_gearing: channels made at load -------------------------------

const std::vector<std::pair<std::string, int>> channel_pins = {
    {"master-A", HAL_IN}, {"master-B", HAL_IN}, {"slave-A", HAL_IN}, {"slave-B", HAL_IN},
    {"enable", HAL_IN}, {"error", HAL_OUT}, {"master-ppr", HAL_IO}, {"slave-ppr", HAL_IO},
    {"master-teeth", HAL_IO}, {"slave-teeth", HAL_IO},
};

class classic_module : public platform_test {};

TEST_F(classic_module, channels_are_numbered_or_named) {
    struct row {
        std::vector<std::string> params;
        std::vector<std::string> channels;
    };
    // No parameter and num_chan=0 both give the one channel .0. names= gives channels named as
    // listed, up to the eight shown.
    for (const row &r : std::vector<row>{
             {{}, {"master-slave-gearing.0"}},
             {{"num_chan=0"}, {"master-slave-gearing.0"}},
             {{"num_chan=3"}, {"master-slave-gearing.0", "master-slave-gearing.1", "master-slave-gearing.2"}},
             {{"names=left,right,x"}, {"left", "right", "x"}},
             {{"names=a,b,c,d,e,f,g,h"}, {"a", "b", "c", "d", "e", "f", "g", "h"}},
         }) {
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        // Preset to 99 so the check below sees the module's own result of 0.
        int result = 99;
        ASSERT_EQ(standin::load("master_slave_gearing", r.params, &result), "");
        EXPECT_EQ(result, 0);
        std::vector<standin::pin_info> expected_pins;
        for (auto &ch : r.channels)
            for (auto &[pin, dir] : channel_pins) {
                auto made = standin::pins(ch + "." + pin);
                // Exactly one pin must exist per name, with the direction listed in channel_pins
                // and flagged classic.
                ASSERT_EQ(made.size(), 1u) << ch << "." << pin;
                EXPECT_EQ(made[0].dir, dir);
                EXPECT_TRUE(made[0].classic);
            }
        // Ten pins per channel and no others: three channels give 30.
        EXPECT_EQ(standin::pins().size(), r.channels.size() * channel_pins.size());
        // The two functs are made once, whatever the channel count.
        EXPECT_EQ(standin::functs(), (std::vector<std::string>{"master-slave-gearing.sample", "master-slave-gearing.update"}));
        EXPECT_TRUE(standin::component_ready("master_slave_gearing"));
        EXPECT_TRUE(standin::has_message("MASTER_SLAVE_GEARING: installed " + std::to_string(r.channels.size()) +
                                             " master_slave_gearing blocks\n", RTAPI_MSG_INFO));
    }
}

TEST_F(classic_module, the_functs_are_legacy_sample_without_and_update_with_floating_point) {
    ASSERT_EQ(standin::load("master_slave_gearing"), "");
    std::vector<std::string> exports;
    for (auto &c : standin::calls())
        if (c.starts_with("hal_export")) exports.push_back(c.substr(0, c.rfind(',')));
    EXPECT_EQ(exports, (std::vector<std::string>{"hal_export_funct(master-slave-gearing.sample, 0, 0",
                                                 "hal_export_funct(master-slave-gearing.update, 1, 0"}));
    const standin::module_info *m = standin::module("master_slave_gearing");
    // The classic module carries no tags, unlike master_slave_gearingv2 below.
    EXPECT_TRUE(m->tags.empty());
    EXPECT_EQ(m->exports,
              (std::vector<std::string>{"rtapi_info_author", "rtapi_info_description", "rtapi_info_license",
                                        "rtapi_info_type_num_chan", "rtapi_info_address_num_chan",
                                        "rtapi_info_description_num_chan", "rtapi_info_type_names",
                                        "rtapi_info_address_names", "rtapi_info_description_names",
                                        "rtapi_app_main", "rtapi_app_exit", "rtapi_fs_read", "rtapi_fs_write"}));
    EXPECT_STREQ(*static_cast<const char **>(standin::symbol("master_slave_gearing", "rtapi_info_type_names")), "1-8s");
}

// Pins of each channel are made at message level 2, and the level in force
// before is set back afterwards, also when a pin fails.
TEST_F(classic_module, pins_are_made_at_message_level_2) {
    // -1 runs without a fault. 0, 9 and 13 fail the first, tenth and fourteenth pin call; 13 falls
    // in the second channel.
    for (int failing_pin : {-1, 0, 9, 13}) {
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        // Starts from a known level, so the check after load shows the level was restored, with
        // and without a failure.
        rtapi_set_msg_level(RTAPI_MSG_INFO);
        if (failing_pin >= 0) standin::fail_call("hal_pin_newf", failing_pin);
        standin::load("master_slave_gearing", {"num_chan=2"});
        EXPECT_EQ(rtapi_get_msg_level(), RTAPI_MSG_INFO);
        // Each pin call stands between a switch to 2 and a switch back to 3.
        int level = RTAPI_MSG_INFO, pin_calls = 0;
        for (auto &c : standin::calls()) {
            if (c == "rtapi_set_msg_level(2)") level = 2;
            if (c == "rtapi_set_msg_level(3)") level = 3;
            if (c.starts_with("hal_pin_")) {
                ++pin_calls;
                EXPECT_EQ(level, 2) << c;
            }
        }
        // Two channels of ten pins make 20 calls. A failure at skip k stops after k + 1 calls, the
        // failing one included.
        EXPECT_EQ(pin_calls, failing_pin < 0 ? 20 : failing_pin + 1);
    }
}

TEST_F(classic_module, refused_loads) {
    struct row {
        std::vector<std::string> params;
        std::string fail;   // injected failure
        int skip;
        int result;
        std::string message;
        bool registered;    // hal_xinit was called (and halg_exit then undoes it)
    };
    // num_chan=9 is refused although eight names are accepted above. With three channels of ten
    // pins, skipping 25 hal_pin_newf calls fails the 26th, which is in channel 2, so the message
    // names counter 2.
    for (const row &r : std::vector<row>{
             {{"num_chan=2", "names=a"}, "", 0, -22, "num_chan= and names= are mutually exclusive\n", false},
             {{"num_chan=9"}, "", 0, -1, "MASTER_SLAVE_GEARING: ERROR: invalid number of channels: 9\n", false},
             {{"num_chan=-1"}, "", 0, -1, "MASTER_SLAVE_GEARING: ERROR: invalid number of channels: -1\n", false},
             {{"num_chan=-22"}, "", 0, -1, "MASTER_SLAVE_GEARING: ERROR: invalid number of channels: -22\n", false},
             {{}, "hal_xinit", 0, -1, "MASTER_SLAVE_GEARING: ERROR: hal_init() failed\n", true},
             {{}, "halg_malloc", 0, -1, "MASTER_SLAVE_GEARING: ERROR: hal_malloc() failed\n", true},
             {{"num_chan=3"}, "hal_pin_newf", 0, -1, "MASTER_SLAVE_GEARING: ERROR: counter 0 var export failed\n", true},
             {{"num_chan=3"}, "hal_pin_newf", 25, -1, "MASTER_SLAVE_GEARING: ERROR: counter 2 var export failed\n", true},
             {{}, "hal_export_funct", 0, -1, "MASTER_SLAVE_GEARING: ERROR: sample funct export failed\n", true},
             {{}, "hal_export_funct", 1, -1, "MASTER_SLAVE_GEARING: ERROR: update funct export failed\n", true},
         }) {
        SCOPED_TRACE(r.message);
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        if (!r.fail.empty()) standin::fail_call(r.fail, r.skip);
        int result = 0;
        // load returns a non-empty string when refused. result carries the module's code: -22 for
        // the clashing parameters and -1 otherwise.
        EXPECT_NE(standin::load("master_slave_gearing", r.params, &result), "");
        EXPECT_EQ(result, r.result);
        EXPECT_TRUE(standin::has_message(r.message, RTAPI_MSG_ERR));
        // Nothing survives a refused load: no component and no master-slave pins.
        EXPECT_FALSE(standin::component_exists("master_slave_gearing"));
        EXPECT_EQ(standin::pins("master-slave").size(), 0u);
        // Scans the call log to see whether the component was registered and later released.
        bool xinit = false, exited = false;
        for (auto &c : standin::calls()) {
            xinit |= c.starts_with("hal_xinit(");
            exited |= c.starts_with("halg_exit(");
        }
        EXPECT_EQ(xinit, r.registered);
        // The module unregisters itself once it has a component.
        EXPECT_EQ(exited, r.registered && r.fail != "hal_xinit");
    }
}

// ---- master_slave_gearingv2: instances on one list ------------------------------

class list_module : public platform_test {
  protected:
    // Each list test starts with the v2 module loaded and no instances.
    void SetUp() override {
        platform_test::SetUp();
        ASSERT_EQ(standin::load("master_slave_gearingv2"), "");
    }
    // The first two 32-bit words of an instance record are read as list links, held as offsets
    // from hal_shmem_base rather than as pointers.
    struct gearing_links {
        uint32_t next, prev;
    };
    static gearing_links links(const std::string &name) {
        // Copies the links as they stand at the time of the call.
        return *static_cast<gearing_links *>(standin::instance_record(name));
    }
    static uint32_t offset(const std::string &name) {
        return static_cast<uint32_t>(static_cast<char *>(standin::instance_record(name)) - hal_shmem_base);
    }
};

TEST_F(list_module, module_file_registration_and_functs) {
    const standin::module_info *m = standin::module("master_slave_gearingv2");
    std::vector<std::string> tags;
    for (auto &t : m->tags)
        if (!t.empty()) tags.push_back(t); // the padding between the two
    EXPECT_EQ(tags, (std::vector<std::string>{"HAL=1", "HAL=HC_SMP_SAFE"}));
    // Fewer exports than the classic module: no num_chan or names parameters.
    EXPECT_EQ(m->exports, (std::vector<std::string>{"rtapi_info_author", "rtapi_info_description", "rtapi_info_license",
                                                    "rtapi_app_main", "rtapi_app_exit", "rtapi_fs_read",
                                                    "rtapi_fs_write"}));
    EXPECT_STREQ(*static_cast<const char **>(standin::symbol("master_slave_gearingv2", "rtapi_info_description")),
                 "Master Slave Gearing Module for HAL");
    std::vector<std::string> exports;
    for (auto &c : standin::calls())
        if (c.starts_with("hal_export") || c.starts_with("hal_xinit")) exports.push_back(c);
    // One hal_xinit and two funct exports, update before sample.
    ASSERT_EQ(exports.size(), 3u);
    EXPECT_EQ(exports[0], "hal_xinit(1, 0, 0, fn, fn, master_slave_gearingv2)");
    // The funct name is the format %s.update, filled with the hyphenated module name. Update
    // carries 1 where sample carries 0 in the second argument.
    EXPECT_TRUE(exports[1].starts_with("hal_export_xfunctf(1, 1, 0, ")) << exports[1];
    EXPECT_TRUE(exports[1].ends_with(", %s.update, master-slave-gearingv2.update)")) << exports[1];
    EXPECT_TRUE(exports[2].starts_with("hal_export_xfunctf(1, 0, 0, ")) << exports[2];
    EXPECT_TRUE(exports[2].ends_with(", %s.sample, master-slave-gearingv2.sample)")) << exports[2];
    EXPECT_TRUE(standin::component_ready("master_slave_gearingv2"));
    // Instances add pins, never functs.
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "a"), "");
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "b"), "");
    // Two instances, still two functs.
    EXPECT_EQ(standin::functs().size(), 2u);
    for (auto &[pin, dir] : channel_pins) {
        auto made = standin::pins("b." + pin);
        ASSERT_EQ(made.size(), 1u) << pin;
        EXPECT_EQ(made[0].dir, dir);
        EXPECT_FALSE(made[0].classic);
    }
}

// The newest instance stands first; a removed one is self-linked.
TEST_F(list_module, instances_are_linked_newest_first_and_unlinked_on_delete) {
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "a"), "");
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "b"), "");
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "c"), "");
    // Following next from c reaches b and then a; prev runs the other way.
    EXPECT_EQ(links("c").next, offset("b"));
    EXPECT_EQ(links("b").next, offset("a"));
    EXPECT_EQ(links("a").prev, offset("b"));
    EXPECT_EQ(links("b").prev, offset("c"));
    // a's next and c's prev hold the same offset, which closes the list at its head.
    EXPECT_EQ(links("a").next, links("c").prev); // both the head
    // The record's address is taken before delete, so its links can be read after the instance is
    // gone.
    void *b = standin::instance_record("b");
    ASSERT_EQ(standin::delete_instance("b"), "");
    auto *bl = static_cast<gearing_links *>(b);
    uint32_t boff = static_cast<uint32_t>(static_cast<char *>(b) - hal_shmem_base);
    // A removed record points to itself both ways, and a and c now link to each other.
    EXPECT_EQ(bl->next, boff);
    EXPECT_EQ(bl->prev, boff);
    EXPECT_EQ(links("c").next, offset("a"));
    EXPECT_EQ(links("a").prev, offset("c"));
    EXPECT_EQ(standin::live_argv_copies(), 0);
}

// Each instance keeps its own count on the shared functs, including after
// a failed instance (handed to delete by the core without ever being linked)
// and after a removal.
TEST_F(list_module, the_functs_serve_every_listed_instance) {
    // One thread runs sample and then update, in the order they were added.
    ASSERT_EQ(standin::new_thread("w", 1000000), "");
    ASSERT_EQ(standin::add_funct("master-slave-gearingv2.sample", "w"), "");
    ASSERT_EQ(standin::add_funct("master-slave-gearingv2.update", "w"), "");
    // Three cycles with no instance on the list must still succeed.
    ASSERT_EQ(standin::run("w", 3), ""); // an empty list
    std::vector<std::string> names{"a", "b", "c"};
    for (auto &n : names) {
        ASSERT_EQ(standin::new_instance("master_slave_gearingv2", n), "");
        // With unit counts, each forward slave step adds 1 to error once an update has set the
        // divisor.
        for (auto &p : {"master-ppr", "slave-ppr", "master-teeth", "slave-teeth"}) set(n + "." + p, "1");
    }
    // Skipping three pin calls fails the fourth, so bad is refused partway through making its
    // pins.
    standin::fail_call("halx_pin_newf", 3);
    EXPECT_NE(standin::new_instance("master_slave_gearingv2", "bad"), "");
    ASSERT_EQ(standin::delete_instance("b"), "");
    // One cycle with the list now holding a and c makes their present levels the reference.
    ASSERT_EQ(standin::run("w", 1), "");
    // a: one forward slave step; c: two.
    set("a.slave-A", "1");
    set("c.slave-A", "1");
    ASSERT_EQ(standin::run("w", 1), "");
    set("c.slave-B", "1");
    // c's second change, 10 -> 11, is its second forward step; a is left untouched.
    ASSERT_EQ(standin::run("w", 2), "");
    EXPECT_EQ(standin::get_float("a.error"), 1.0);
    EXPECT_EQ(standin::get_float("c.error"), 2.0);
}

TEST_F(list_module, refused_instances) {
    struct row {
        std::string what;
        std::string fail;
        int skip;
        int code, hal_errno;
        int result;
        bool message;
    };
    // For pin failures, result carries hal_errno rather than the injected code. The skip picks the
    // pin in channel_pins order: 5 is the error pin and 9 is slave-teeth, the last.
    for (const row &r : std::vector<row>{
             {"record not made", "halg_inst_create", 0, -17, -17, -17, false},
             {"first pin", "halx_pin_newf", 0, -12, -12, -12, true},
             {"error pin", "halx_pin_newf", 5, -12, -16, -16, true},
             {"last pin", "halx_pin_newf", 9, -12, -28, -28, true},
             {"record not 8-byte aligned", "halg_inst_create:misaligned", 0, 0, -12, -22, true},
         }) {
        SCOPED_TRACE(r.what);
        // Clearing the log makes has_message see only this row's messages.
        standin::clear_log();
        standin::fail_call(r.fail, r.skip, r.code, r.hal_errno);
        int result = 0;
        EXPECT_NE(standin::new_instance("master_slave_gearingv2", "x", {}, &result), "");
        EXPECT_EQ(result, r.result);
        if (r.message) {
            // The error number left set matches the result.
            EXPECT_EQ(*_halerrno_location(), r.result);
            EXPECT_TRUE(standin::has_message("master_slave_gearingv2: ERROR: export(x) failed", RTAPI_MSG_ERR));
        }
        // No instance and no x. pin remains after a refusal.
        EXPECT_EQ(standin::instances().size(), 0u);
        EXPECT_EQ(standin::pins("x.").size(), 0u);
    }
    // The list is intact: a new instance works.
    ASSERT_EQ(standin::new_instance("master_slave_gearingv2", "y"), "");
    ASSERT_EQ(standin::add_funct("master-slave-gearingv2.sample", "t"), "");
    ASSERT_EQ(standin::add_funct("master-slave-gearingv2.update", "t"), "");
    // With counts of 2, a slave step weighs 2 x 2 = 4 over a divisor of 2 x 2 x 2 = 8, giving 0.5.
    for (auto &p : {"master-ppr", "slave-ppr", "master-teeth", "slave-teeth"}) set(std::string("y.") + p, "2");
    // The first run sets the divisor and the reference levels before the step.
    run();
    set("y.slave-A", "1");
    run(2);
    EXPECT_EQ(standin::get_float("y.error"), 0.5);
}

TEST_F(list_module, too_few_arguments) {
    int result = 0;
    // An argv holding only the module name is too short. The call itself succeeds, while the
    // constructor returns -22.
    ASSERT_EQ(standin::call_constructor("master_slave_gearingv2", {"master_slave_gearingv2"}, &result), "");
    EXPECT_EQ(result, -22);
    EXPECT_EQ(*_halerrno_location(), -22);
    EXPECT_TRUE(standin::has_message("ERROR: insufficient args in argv", RTAPI_MSG_ERR));
    EXPECT_EQ(standin::instances().size(), 0u);
}

class v2_load : public platform_test {};

TEST_F(v2_load, refused_loads) {
    struct row {
        std::string fail;
        int skip;
        int result;
        int exports; // funct exports tried
    };
    // Each row fails one call, with result as its code: hal_xinit before any export, or the first
    // (update) or second (sample) funct export.
    for (const row &r : std::vector<row>{{"hal_xinit", 0, -5, 0}, {"hal_export_xfunctf", 0, -16, 1},
                                         {"hal_export_xfunctf", 1, -17, 2}}) {
        SCOPED_TRACE(r.fail + " " + std::to_string(r.skip));
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        standin::fail_call(r.fail, r.skip, r.result);
        int result = 0;
        EXPECT_NE(standin::load("master_slave_gearingv2", {}, &result), "");
        EXPECT_EQ(result, r.result);
        int exports = 0;
        bool exited = false;
        for (auto &c : standin::calls()) {
            exports += c.starts_with("hal_export_xfunctf");
            exited |= c.starts_with("halg_exit");
        }
        EXPECT_EQ(exports, r.exports);
        // A failed export unregisters the component before failing.
        EXPECT_EQ(exited, r.exports > 0);
        // A refused load leaves no component and no functs.
        EXPECT_FALSE(standin::component_exists("master_slave_gearingv2"));
        EXPECT_TRUE(standin::functs().empty());
    }
}

} // namespace
