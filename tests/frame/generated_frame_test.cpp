// The generated instantiable frame, seen through real module files.
#include <cstring>

#include "fixture.hpp"

using namespace testing_support;

namespace {

class generated_frame : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    std::string module() const { return GetParam(); }
    // A module name ending in "v2" selects the accessor build: "all_high2v2" gives true and
    // "all_high2" gives false.
    bool accessor() const { return module().ends_with("v2"); }
    int *pincount_var() {
        // The exported symbol holds the address of the module's pincount variable, so it is
        // dereferenced once; a module without that symbol yields null here.
        auto **addr = static_cast<int **>(standin::symbol(module(), "rtapi_instinfo_address_pincount"));
        return addr ? *addr : nullptr;
    }
    // Keeps the logged calls that start with the prefix, in call order; a prefix such as
    // "halg_exit(1, " also fixes the first argument.
    std::vector<std::string> calls_named(const std::string &prefix) {
        std::vector<std::string> out;
        for (auto &c : standin::calls())
            if (c.starts_with(prefix)) out.push_back(c);
        return out;
    }
};

TEST_P(generated_frame, registers_with_callbacks_and_marks_ready) {
    ASSERT_EQ(standin::load(module()), "");
    auto c = standin::calls();
    ASSERT_GE(c.size(), 2u);
    // Registration must be the very first call, and ready must follow it directly.
    EXPECT_EQ(c[0], "hal_xinit(1, 0, 0, fn, fn, " + module() + ")");
    EXPECT_TRUE(c[1].starts_with("halg_ready(1, "));
    EXPECT_TRUE(standin::component_ready(module()));
    // Loading alone creates no instance.
    EXPECT_TRUE(standin::instances().empty());
}

TEST_P(generated_frame, failed_registration_fails_the_load) {
    // hal_xinit is made to return -16, yet the load reports -1 rather than that code.
    standin::fail_call("hal_xinit", 0, -16);
    int r = 0;
    EXPECT_NE(standin::load(module(), {}, &r), "");
    EXPECT_EQ(r, -1);
}

TEST_P(generated_frame, instance_pins_and_funct_are_made_in_order) {
    instance(module(), "g");
    std::vector<std::string> made;
    // Only pin creation, the argument copy and the funct export are kept, so other logged calls
    // cannot shift the indices below.
    for (auto &c : standin::calls())
        if (c.find("pin_bit_newf") != std::string::npos || c.starts_with("hal_export_xfunctf") ||
            c.starts_with("halg_dupargv"))
            made.push_back(c);
    std::string newf = accessor() ? "halx_pin_bit_newf" : "hal_pin_bit_newf";
    ASSERT_EQ(made.size(), 5u);
    // Both input pins come first and the output pin third; each call is matched on its first
    // argument and its final pin name.
    EXPECT_EQ(made[0].substr(0, made[0].find(',')), newf + "(16");
    EXPECT_TRUE(made[0].ends_with(", g.in0)"));
    EXPECT_TRUE(made[1].ends_with(", g.in1)"));
    EXPECT_TRUE(made[2].starts_with(newf + "(32, ")) << made[2];
    EXPECT_TRUE(made[2].ends_with(", g.out)"));
    // The argument copy is made only after every pin exists, and the funct is exported last.
    EXPECT_EQ(made[3], "halg_dupargv(1, 2)");
    EXPECT_TRUE(made[4].starts_with("hal_export_xfunctf(1, 0, 0, ")) << made[4];
    EXPECT_TRUE(made[4].ends_with(", %s, g.funct)")) << made[4];
    // Every pin of the instance is classic exactly when the module is not the accessor build.
    for (auto &p : standin::pins("g.")) EXPECT_EQ(p.classic, !accessor());
    // On the 32-bit target the record is 20 bytes: three pin fields,
    // local_argc, local_argv.
    auto rec = calls_named("halg_inst_create(1, g, ");
    ASSERT_EQ(rec.size(), 1u);
    // The size is checked only where pointers are 4 bytes: three 4-byte pin fields, 4-byte
    // local_argc and 4-byte local_argv give 20.
    if (sizeof(void *) == 4) {
        EXPECT_TRUE(rec[0].ends_with(", 20)")) << rec[0];
    }
}

// A failing record creation yields -1 and nothing in the log.
TEST_P(generated_frame, instance_record_failure_returns_minus_one_and_logs_nothing) {
    ASSERT_EQ(standin::load(module()), "");
    standin::clear_log();
    standin::fail_call("halg_inst_create", 0, -12);
    int r = 0;
    EXPECT_NE(standin::new_instance(module(), "g", {}, &r), "");
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(standin::messages().empty());
    // At most one pin may remain, and it is not the instance's.
    EXPECT_TRUE(standin::pins().size() <= 1u); // only the thread's measured period
}

TEST_P(generated_frame, pin_failure_stops_export_with_its_code) {
    ASSERT_EQ(standin::load(module()), "");
    standin::clear_log();
    // The classic and accessor builds fail through different pin calls, but each failure stops
    // export.
    standin::fail_call(accessor() ? "halx_pin_newf" : "hal_pin_newf", 1, -17, -17);
    int r = 0;
    EXPECT_NE(standin::new_instance(module(), "g", {}, &r), "");
    // The pin's own code, -17, is returned unchanged.
    EXPECT_EQ(r, -17);
    EXPECT_TRUE(calls_named("hal_export_xfunctf").empty());
    EXPECT_TRUE(calls_named("halg_dupargv").empty());
    // Two pin calls are logged, yet g.out does not exist, so export stopped at the failing pin.
    EXPECT_EQ(calls_named(accessor() ? "halx_pin_bit_newf" : "hal_pin_bit_newf").size(), 2u);
    EXPECT_FALSE(standin::pin_exists("g.out"));
}

// An accessor pin call that fails with 0 must still produce a negative result and leave no funct
// behind.
TEST_P(generated_frame, accessor_pin_failure_without_error_number_is_still_a_failure) {
    if (!accessor()) GTEST_SKIP() << "classic pins report their own code";
    ASSERT_EQ(standin::load(module()), "");
    standin::fail_call("halx_pin_newf", 0, 0, 0);
    int r = 0;
    EXPECT_NE(standin::new_instance(module(), "g", {}, &r), "");
    EXPECT_LT(r, 0);
    EXPECT_TRUE(standin::functs().empty());
}

TEST_P(generated_frame, missing_argument_copy_fails_with_out_of_memory) {
    ASSERT_EQ(standin::load(module()), "");
    // With the argument copy failing, the instance fails with -12 and exports no funct.
    standin::fail_call("halg_dupargv");
    int r = 0;
    EXPECT_NE(standin::new_instance(module(), "g", {}, &r), "");
    EXPECT_EQ(r, -12);
    EXPECT_TRUE(standin::functs().empty());
}

TEST_P(generated_frame, funct_export_failure_is_returned) {
    ASSERT_EQ(standin::load(module()), "");
    standin::fail_call("hal_export_xfunctf", 0, -5);
    int r = 0;
    EXPECT_NE(standin::new_instance(module(), "g", {}, &r), "");
    EXPECT_EQ(r, -5);
    // After the export fails with -5, the copy made before it has been released, so no copy stays
    // live.
    EXPECT_EQ(standin::live_argv_copies(), 0); // the half-made instance was handed back
}

TEST_P(generated_frame, long_funct_names_are_cut_to_41_characters) {
    ASSERT_EQ(standin::load(module()), "");
    // Forty x's plus ".funct" make 46 characters; the expected funct name is the first 41, that is
    // the forty x's and the dot.
    std::string name(40, 'x'); // "xxx...x.funct" is 46 characters
    ASSERT_EQ(standin::new_instance(module(), name), "");
    EXPECT_EQ(standin::functs(), std::vector<std::string>{(name + ".funct").substr(0, 41)});
}

TEST_P(generated_frame, percent_in_instance_names_is_not_a_format) {
    ASSERT_EQ(standin::load(module()), "");
    // The name is passed as an argument, so "%s" and "%n" appear literally in both the funct name
    // and the pin names.
    ASSERT_EQ(standin::new_instance(module(), "a%sb%n"), "");
    EXPECT_EQ(standin::functs(), std::vector<std::string>{"a%sb%n.funct"});
    EXPECT_TRUE(standin::pin_exists("a%sb%n.out"));
}

TEST_P(generated_frame, delete_releases_the_argument_copy_and_logs_at_debug_level) {
    // Extra arguments make exactly one live argument copy, and deleting the instance releases it.
    instance(module(), "g", {"extra", "args"});
    EXPECT_EQ(standin::live_argv_copies(), 1);
    standin::clear_log();
    ASSERT_EQ(standin::delete_instance("g"), "");
    EXPECT_EQ(standin::live_argv_copies(), 0);
    ASSERT_FALSE(standin::messages().empty());
    for (auto &m : standin::messages()) {
        // Every message delete logs has level 4 and topic "HAL:".
        EXPECT_EQ(m.level, 4);
        EXPECT_EQ(m.topic, "HAL:");
    }
    EXPECT_TRUE(standin::has_message("Entering delete() : inst=g size="));
    // local_argv[0] holds the module name, which is logged just before the copy is freed.
    EXPECT_TRUE(standin::has_message("Before free ip->local_argv[0] = " + module()));
    EXPECT_TRUE(standin::pins("g.").empty());
}

TEST_P(generated_frame, unload_unregisters) {
    instance(module(), "g");
    ASSERT_EQ(standin::unload(module()), "");
    EXPECT_FALSE(standin::component_exists(module()));
    // Unloading removes the component after exactly one halg_exit call with first argument 1.
    EXPECT_EQ(calls_named("halg_exit(1, ").size(), 1u);
}

// Both builds of the same block run every test above.
INSTANTIATE_TEST_SUITE_P(all_high2, generated_frame, ::testing::Values("all_high2", "all_high2v2"));

// ---- the pincount protocol -------------------------------------------------

class pincount : public generated_frame {};

TEST_P(pincount, values_resolve_against_default_and_maximum) {
    ASSERT_EQ(standin::load(module()), "");
    ASSERT_NE(pincount_var(), nullptr);
    // Before any instance exists, the module variable holds the default of 2.
    EXPECT_EQ(*pincount_var(), 2); // the default, before the first instance
    struct row { std::string given; int inputs; };
    int k = 0;
    // Each row gives a pincount text and the input count it must resolve to: -1 and 0 take the
    // default of 2, values from 1 to 16 stay as they are, and 17 or 1000 are capped at 16.
    for (auto &r : std::vector<row>{{"-1", 2}, {"0", 2}, {"1", 1}, {"7", 7}, {"16", 16}, {"17", 16}, {"1000", 16}}) {
        std::string name = "n" + std::to_string(k++);
        ASSERT_EQ(standin::new_instance(module(), name, {"pincount=" + r.given}), "");
        EXPECT_EQ(standin::pins(name + ".in").size(), size_t(r.inputs)) << r.given;
        // Each instance resets the module variable to -1, so a later instance without the
        // parameter falls back to the default.
        EXPECT_EQ(*pincount_var(), -1) << "the module variable is -1 after an instance";
        // The resolved count is logged at level 4.
        EXPECT_TRUE(standin::has_message("ip->local_pincount set to " + std::to_string(r.inputs), 4));
    }
    // No value given after an instance: the default again.
    ASSERT_EQ(standin::new_instance(module(), "last"), "");
    EXPECT_EQ(standin::pins("last.in").size(), 2u);
}

TEST_P(pincount, below_minus_one_is_refused) {
    ASSERT_EQ(standin::load(module()), "");
    int r = 0;
    // -2 is below the accepted -1, so it is refused with -22 and creates no pins.
    EXPECT_NE(standin::new_instance(module(), "n", {"pincount=-2"}, &r), "");
    EXPECT_EQ(r, -22);
    // The level-1 message names both the given value and the accepted range.
    EXPECT_TRUE(standin::has_message("pincount=-2", 1));
    EXPECT_TRUE(standin::has_message("1 to 16", 1));
    EXPECT_TRUE(standin::pins("n.").empty());
    EXPECT_EQ(*pincount_var(), -1);
    // The next instance is made normally.
    ASSERT_EQ(standin::new_instance(module(), "m"), "");
    EXPECT_EQ(standin::pins("m.in").size(), 2u);
}

TEST_P(pincount, the_debug_messages_tell_the_resolution) {
    ASSERT_EQ(standin::load(module()), "");
    ASSERT_EQ(standin::new_instance(module(), "n", {"pincount=0"}), "");
    // argc is 2 here, the instance name and the one parameter; "pincount=0" then resolves to the
    // default of 2.
    EXPECT_TRUE(standin::has_message("instantiate inst=n argc=2", 4));
    EXPECT_TRUE(standin::has_message("instantiate: int instance param: pincount=0", 4));
    EXPECT_TRUE(standin::has_message("export_halobjs() ip->local_pincount set to 2", 4));
}

// Only modules with a pincount parameter run these tests; all three builds are covered.
INSTANTIATE_TEST_SUITE_P(n_input, pincount, ::testing::Values("any_high_n", "any_high_nv2", "all_high_nv2"));

// ---- what the module file tells the host -----------------------------------

TEST_F(platform_test, module_files_list_their_exports_and_tags) {
    struct row { std::string module; std::vector<std::string> exports; std::vector<std::string> tags; };
    const std::vector<std::string> entry{"rtapi_app_main", "rtapi_app_exit", "rtapi_fs_read", "rtapi_fs_write"};
    // The accessor tag list has two empty entries between "HAL=1" and "HAL=HC_SMP_SAFE"; the
    // comparison covers order as well as contents.
    const std::vector<std::string> classic{"HAL=1"}, accessor{"HAL=1", "", "", "HAL=HC_SMP_SAFE"};
    const std::vector<std::string> pc{"rtapi_instinfo_type_pincount", "rtapi_instinfo_address_pincount",
                                      "rtapi_instinfo_description_pincount"};
    auto cat = [](std::vector<std::string> a, const std::vector<std::string> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    for (auto &r : std::vector<row>{
             {"not", entry, classic},
             {"notv2", entry, accessor},
             {"any_high_nv2", cat(pc, entry), accessor},
             {"vote3", {"rtapi_app_main", "rtapi_app_exit", "rtapi_info_author", "rtapi_info_description",
                        "rtapi_fs_read", "rtapi_fs_write"}, classic},
             {"logic", {"rtapi_info_type_count", "rtapi_info_address_count", "rtapi_info_description_count",
                        "rtapi_info_type_names", "rtapi_info_address_names", "rtapi_info_description_names",
                        "rtapi_info_type_personality", "rtapi_info_address_personality",
                        "rtapi_info_description_personality", "rtapi_app_main", "rtapi_app_exit",
                        "rtapi_fs_read", "rtapi_fs_write"}, {}},
         }) {
        ASSERT_EQ(standin::load(r.module), "");
        EXPECT_EQ(standin::module(r.module)->exports, r.exports) << r.module;
        EXPECT_EQ(standin::module(r.module)->tags, r.tags) << r.module;
    }
}

TEST_F(platform_test, vote3_describes_itself_per_build) {
    ASSERT_EQ(standin::load("vote3"), "");
    ASSERT_EQ(standin::load("vote3v2"), "");
    // Each info symbol holds a char pointer, so the symbol is dereferenced once to reach the text.
    auto text = [](const char *m, const char *s) { return std::string(*static_cast<const char **>(standin::symbol(m, s))); };
    // The two builds of vote3 carry different description texts.
    EXPECT_EQ(text("vote3", "rtapi_info_description"), "'Majority of 3' block for Zeph HAL");
    EXPECT_EQ(text("vote3v2", "rtapi_info_description"), "'Majority of 3' block for HAL");
    EXPECT_FALSE(text("vote3", "rtapi_info_author").empty());
    // vote3 exports no license symbol.
    EXPECT_EQ(standin::symbol("vote3", "rtapi_info_license"), nullptr);
}

TEST_F(platform_test, logic_parameters_have_their_type_codes_and_descriptions) {
    ASSERT_EQ(standin::load("logic"), "");
    auto text = [](const char *s) { return std::string(*static_cast<const char **>(standin::symbol("logic", s))); };
    // The type codes and descriptions are compared as exact text.
    EXPECT_EQ(text("rtapi_info_type_count"), "i");
    EXPECT_EQ(text("rtapi_info_type_names"), "1-16s");
    EXPECT_EQ(text("rtapi_info_type_personality"), "1-16i");
    EXPECT_EQ(text("rtapi_info_description_count"), "number of logic");
    EXPECT_EQ(text("rtapi_info_description_names"), "names of logic");
    EXPECT_EQ(text("rtapi_info_description_personality"), "personality of each logic");
}

} // namespace
