// The thread creator and the API demonstrations: threads,
// creation_args_demo, invocation_counter(v2), funct_kinds_showcase,
// heap_exercise and remote.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fixture.hpp"

using namespace testing_support;

namespace {

class demos : public platform_test {
  protected:
    int load(const std::string &module, const std::vector<std::string> &params = {}) {
        int r = 1;
        standin::load(module, params, &r);
        return r;
    }
    // Messages of one source ("rtapi" or "hal"), with their levels.
    std::vector<std::pair<int, std::string>> said(const std::string &source = "rtapi") {
        std::vector<std::pair<int, std::string>> out;
        for (auto &m : standin::messages())
            if (m.source == source) out.emplace_back(m.level, m.text);
        return out;
    }
    // True when any recorded call line begins with prefix; rfind(prefix, 0) only matches at
    // position 0, so "halg_exit(" matches "halg_exit(1, ..." but not a line that merely contains
    // it further in.
    bool called(const std::string &prefix) {
        for (auto &c : standin::calls())
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// ---- threads -----------------------------------------------------------------

TEST_F(demos, threads_by_default_makes_one_1ms_thread) {
    ASSERT_EQ(load("threads"), 0);
    standin::thread_settings s;
    ASSERT_TRUE(standin::thread_exists("thread1", &s));
    // The period is in nanoseconds: 1000000 ns is the 1 ms of the test name, and the log line
    // below prints it divided by 1000 as 1000 uS.
    EXPECT_EQ(s.period, 1000000);
    EXPECT_EQ(s.uses_fp, 1);
    EXPECT_EQ(s.cpu, -1);
    // Only t and thread1 are listed, thread1 being the single thread the module makes with no
    // parameters.
    EXPECT_EQ(standin::thread_names(), (std::vector<std::string>{"t", "thread1"}));
    EXPECT_EQ(said(), (std::vector<std::pair<int, std::string>>{{RTAPI_MSG_INFO, "THREADS: created 1000 uS thread\n"}}));
    EXPECT_TRUE(standin::component_ready("threads"));
}

TEST_F(demos, threads_makes_each_thread_as_its_parameters_say) {
    // Numbered parameters configure threads 1 to 3; an fp or cpu left out keeps its default, as
    // base shows with fp 1 and slow with cpu -1.
    ASSERT_EQ(load("threads", {"name1=servo", "period1=250000", "fp1=0", "cpu1=1", "name2=base", "period2=20000",
                               "cpu2=0", "name3=slow", "period3=10000000", "fp3=0"}),
              0);
    struct expected {
        const char *name;
        int32_t period;
        int fp, cpu;
    };
    for (auto e : {expected{"servo", 250000, 0, 1}, expected{"base", 20000, 1, 0}, expected{"slow", 10000000, 0, -1}}) {
        standin::thread_settings s;
        ASSERT_TRUE(standin::thread_exists(e.name, &s)) << e.name;
        EXPECT_EQ(s.period, e.period) << e.name;
        EXPECT_EQ(s.uses_fp, e.fp) << e.name;
        EXPECT_EQ(s.cpu, e.cpu) << e.name;
    }
    // Each line prints the period divided by 1000, e.g. 250000 ns gives 250 uS and 10000000 ns
    // gives 10000 uS.
    EXPECT_EQ(said(), (std::vector<std::pair<int, std::string>>{{RTAPI_MSG_INFO, "THREADS: created 250 uS thread\n"},
                                                                {RTAPI_MSG_INFO, "THREADS: created 20 uS thread\n"},
                                                                {RTAPI_MSG_INFO, "THREADS: created 10000 uS thread\n"}}));
}

TEST_F(demos, threads_skips_a_thread_without_name_or_positive_period_silently) {
    // Each case leaves thread 2 or 3 without a name or with a period not above 0; the expectation
    // is that thread1 is still made and the skipped thread causes no message or error.
    const std::vector<std::vector<std::string>> cases{
        {"name2=fast"},                    // period 0 by default
        {"name2=fast", "period2=-1000"},   // negative period
        {"period2=50000"},                 // no name
        {"name2=", "period2=50000"},       // empty name
        {"name3=slow", "period3=0"},
    };
    for (auto &params : cases) {
        SCOPED_TRACE(params[0]);
        standin::reset();
        SetUp();
        ASSERT_EQ(load("threads", params), 0);
        EXPECT_EQ(standin::thread_names(), (std::vector<std::string>{"t", "thread1"}));
        // The one message is thread1's creation line; a skipped thread logs nothing.
        EXPECT_EQ(said().size(), 1u);
    }
}

TEST_F(demos, threads_ends_at_the_first_thread_it_cannot_make) {
    // Skip count 1 lets the first hal_create_xthread call (thread1) succeed and fails the second
    // (fast); slow, after it, is never tried, so the load returns -1, logs the failing name and
    // calls halg_exit.
    standin::fail_call("hal_create_xthread", 1);
    EXPECT_EQ(load("threads", {"name2=fast", "period2=50000", "name3=slow", "period3=5000000"}), -1);
    EXPECT_TRUE(standin::thread_exists("thread1")); // stays with the core
    EXPECT_FALSE(standin::thread_exists("fast"));
    EXPECT_FALSE(standin::thread_exists("slow"));
    EXPECT_TRUE(standin::has_message("THREADS: ERROR: could not create thread 'fast'\n", RTAPI_MSG_ERR));
    EXPECT_TRUE(called("halg_exit(1, "));
    // The component is gone after the failed load even though thread1 remains.
    EXPECT_FALSE(standin::component_exists("threads"));
}

TEST_F(demos, threads_refuses_to_load_without_its_component) {
    // With hal_xinit failing the load stops before any thread call, so not even thread1 exists.
    standin::fail_call("hal_xinit");
    EXPECT_EQ(load("threads"), -1);
    EXPECT_TRUE(standin::has_message("THREADS: ERROR: hal_init() failed\n", RTAPI_MSG_ERR));
    EXPECT_FALSE(standin::thread_exists("thread1"));
}

// ---- creation_args_demo --------------------------------------------------------

class creation_args : public demos {
  protected:
    // Each test starts with the module loaded and an empty log, so logged() returns only lines the
    // test itself caused.
    void SetUp() override {
        demos::SetUp();
        ASSERT_EQ(load("creation_args_demo"), 0);
        standin::clear_log();
    }
    // Same pattern as load(): r starts at 1 and carries the instantiate result out of
    // new_instance.
    int make(const std::string &name, const std::vector<std::string> &args = {}) {
        int r = 1;
        standin::new_instance("creation_args_demo", name, args, &r);
        return r;
    }
    // hal_print_loc lines: "<function>: <text>", with their level and topic.
    std::vector<std::string> logged(int level, const std::string &topic) {
        std::vector<std::string> out;
        for (auto &m : standin::messages())
            if (m.source == "hal" && m.level == level && m.topic == topic) out.push_back(m.text);
        return out;
    }
};

TEST_F(creation_args, load_publishes_the_module_parameters) {
    // Default module parameters give answer_value 42 and text_len 6, the length of the default
    // text 'abcdef' seen in later log lines.
    EXPECT_EQ(standin::get_s32("creation_args_demo.answer_value"), 42);
    EXPECT_EQ(standin::get_s32("creation_args_demo.text_len"), 6);
    // unload returns an empty string on success; the reload with parameters shows the pins follow
    // them, e.g. text 'hello world' gives length 11.
    ASSERT_EQ(standin::unload("creation_args_demo"), "");
    standin::clear_log();
    ASSERT_EQ(load("creation_args_demo", {"answer=-7", "text=hello world"}), 0);
    EXPECT_EQ(standin::get_s32("creation_args_demo.answer_value"), -7);
    EXPECT_EQ(standin::get_s32("creation_args_demo.text_len"), 11);
    // Load-time lines come at error level and, with no instance yet, report the instance parameter
    // defaults repeat=1 and prefix='bar'.
    EXPECT_EQ(logged(RTAPI_MSG_ERR, "HAL error:"),
              (std::vector<std::string>{"rtapi_app_main: instance parms: repeat=1 prefix='bar'",
                                        "rtapi_app_main: module parms: answer=-7 text='hello world'"}));
    const standin::module_info *m = standin::module("creation_args_demo");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tags, std::vector<std::string>{"HAL=1"});
}

TEST_F(creation_args, an_instance_publishes_its_parameters_and_options) {
    // The five creation args mix instance parameters (repeat, prefix) and options; argc=5 in the
    // log counts all five.
    ASSERT_EQ(make("ca", {"repeat=5", "prefix=hello", "-f", "somefile", "--verbose"}), 0);
    EXPECT_EQ(standin::get_s32("ca.repeat_value"), 5);
    EXPECT_EQ(standin::get_s32("ca.prefix_len"), 5);
    // iter starts at 0; the funct test below shows it counting calls.
    EXPECT_EQ(standin::read_param_text("ca.iter"), "0");
    EXPECT_EQ(standin::functs("ca."), std::vector<std::string>{"ca.funct"});
    std::vector<std::string> names;
    for (auto &p : standin::pins("ca.")) names.push_back(p.name);
    // repeat_value and prefix_len mirror the instance parameters, prefix 'hello' giving length 5.
    EXPECT_EQ(names, (std::vector<std::string>{"ca.out", "ca.in", "ca.repeat_value", "ca.prefix_len"}));
    // Instance creation logs at info level: the arg count, both parameter sets and the parsed
    // option flags, that last line being what instance_options compares.
    EXPECT_EQ(logged(RTAPI_MSG_INFO, "HAL info:"),
              (std::vector<std::string>{"instantiate: inst=ca argc=5\n",
                                        "instantiate: instance parms: repeat=5 prefix='hello'",
                                        "instantiate: module parms: answer=42 text='abcdef'",
                                        "instantiate: do_all=0 do_help=0 do_verbose=1 myfile=somefile"}));
    EXPECT_TRUE(logged(RTAPI_MSG_ERR, "HAL error:").empty());
    // The funct: thread kind, floating point, owned by the instance.
    EXPECT_TRUE(called("hal_export_xfunctf(1, 1, 0, "));
}

TEST_F(creation_args, instance_options) {
    struct option_case {
        std::vector<std::string> args;
        std::string flags;
        std::vector<std::string> faults;
    };
    // Options parse left to right, so "--file a" then "-fb" leaves myfile=b; "--file" without an
    // argument is reported as `-f'; an unknown option's line has no trailing newline while a
    // missing argument's does. The last case repeats the first to show no flag stays set from an
    // earlier instance.
    const std::vector<option_case> cases{
        {{}, "do_all=0 do_help=0 do_verbose=0 myfile=", {}},
        {{"-x", "--all"}, "do_all=1 do_help=0 do_verbose=0 myfile=", {"instantiate: i1: option `-x' is invalid, ignored"}},
        {{"-f"}, "do_all=0 do_help=0 do_verbose=0 myfile=", {"instantiate: i2: option `-f' requires an argument\n"}},
        {{"--help", "--file", "a", "-fb"}, "do_all=0 do_help=1 do_verbose=0 myfile=b", {}},
        {{"--file"}, "do_all=0 do_help=0 do_verbose=0 myfile=", {"instantiate: i4: option `-f' requires an argument\n"}},
        {{"word", "--all", "--verbose", "-q", "-z"}, "do_all=1 do_help=0 do_verbose=1 myfile=",
         {"instantiate: i5: option `-q' is invalid, ignored", "instantiate: i5: option `-z' is invalid, ignored"}},
        {{}, "do_all=0 do_help=0 do_verbose=0 myfile=", {}}, // nothing carried over
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        standin::clear_log();
        // The index names the instance, so each fault line names its case (i1, i2, ...).
        ASSERT_EQ(make("i" + std::to_string(i), cases[i].args), 0);
        std::vector<std::string> info = logged(RTAPI_MSG_INFO, "HAL info:");
        // Checked first so back() is never called on an empty vector.
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info.back(), "instantiate: " + cases[i].flags);
        EXPECT_EQ(logged(RTAPI_MSG_ERR, "HAL error:"), cases[i].faults);
    }
}

TEST_F(creation_args, an_unset_string_parameter_reads_as_empty) {
    // The symbol is the address of the instance prefix parameter's pointer slot; writing null
    // through it leaves the instance with no prefix string, which the test expects to read as
    // empty with length 0.
    auto *prefix = static_cast<char ***>(standin::symbol("creation_args_demo", "rtapi_instinfo_address_prefix"));
    ASSERT_NE(prefix, nullptr);
    **prefix = nullptr;
    ASSERT_EQ(make("ca"), 0);
    EXPECT_EQ(standin::get_s32("ca.prefix_len"), 0);
    EXPECT_TRUE(standin::has_message("instance parms: repeat=1 prefix=''", RTAPI_MSG_INFO));
}

TEST_F(creation_args, funct_copies_the_stored_value_and_counts_its_calls) {
    ASSERT_EQ(make("ca"), 0);
    // Adds ca.funct to thread t so each run() invokes it; four runs give iter 4.
    ASSERT_EQ(standin::add_funct("ca.funct", "t"), "");
    uint64_t payload_nan = 0x7ff4000000000123ull;
    double nan_in;
    std::memcpy(&nan_in, &payload_nan, sizeof nan_in);
    // The inputs include -0.0 and a NaN built from a bit pattern; memcmp compares bytes because ==
    // would call -0.0 equal to 0.0 and never find a NaN equal to itself, so the check proves a
    // bit-for-bit copy.
    for (double v : {1.5, -0.0, nan_in, -1e308}) {
        standin::set_float("ca.in", v);
        run();
        double out = standin::get_float("ca.out");
        EXPECT_EQ(std::memcmp(&out, &v, sizeof v), 0) << v;
    }
    EXPECT_EQ(standin::read_param_text("ca.iter"), "4");
}

TEST_F(creation_args, delete_logs_and_frees_nothing) {
    ASSERT_EQ(make("ca", {"repeat=3"}), 0);
    standin::clear_log();
    ASSERT_EQ(standin::delete_instance("ca"), "");
    // Deleting logs three error-level lines: the instance name and size (only the prefix is
    // checked, as the size is not fixed here), then the same parameter report as at creation,
    // keeping repeat=3.
    std::vector<std::string> lines = logged(RTAPI_MSG_ERR, "HAL error:");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("delete: inst=ca size=", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "delete: instance parms: repeat=3 prefix='bar'");
    EXPECT_EQ(lines[2], "delete: module parms: answer=42 text='abcdef'");
}

TEST_F(creation_args, a_failed_instance_step_returns_its_result) {
    struct failure_case {
        const char *call;
        int skip;
        int expect;
    };
    // The skip count lets earlier calls succeed, so hal_pin_newf with skip 3 fails the fourth pin.
    // Only the funct export's -5 passes through; the other steps give -1. No bad.out pin may
    // remain, and the final instance shows creation still works afterwards.
    for (auto c : {failure_case{"halg_inst_create", 0, -1}, failure_case{"hal_pin_newf", 0, -1},
                   failure_case{"hal_param_newf", 0, -1}, failure_case{"hal_pin_newf", 3, -1},
                   failure_case{"hal_export_xfunctf", 0, -5}}) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.skip));
        standin::fail_call(c.call, c.skip, -5, -5);
        EXPECT_EQ(make("bad"), c.expect);
        EXPECT_FALSE(standin::pin_exists("bad.out"));
    }
    EXPECT_EQ(make("good"), 0);
}

TEST_F(creation_args, load_failures) {
    // Unloaded first so each case makes a full load attempt.
    ASSERT_EQ(standin::unload("creation_args_demo"), "");
    struct failure_case {
        const char *call;
        int skip;
        int expect;
    };
    // hal_xinit's -5 is returned unchanged, while the allocation and the second pin failing give
    // -1; none of them calls halg_exit.
    for (auto c : {failure_case{"hal_xinit", 0, -5}, failure_case{"halg_malloc", 0, -1},
                   failure_case{"hal_pin_newf", 1, -1}}) {
        SCOPED_TRACE(c.call);
        standin::clear_log();
        standin::fail_call(c.call, c.skip, -5, -5);
        EXPECT_EQ(load("creation_args_demo"), c.expect);
        EXPECT_FALSE(called("halg_exit("));
    }
}

// ---- invocation_counter --------------------------------------------------------

class invocation_counter : public demos, public ::testing::WithParamInterface<std::string> {};

TEST_P(invocation_counter, increment_counts_with_wrap_and_reset_clears) {
    // Runs once per build from both_builds; this standin::load overload returns an error string,
    // empty on success.
    ASSERT_EQ(standin::load(GetParam()), "");
    ASSERT_EQ(standin::new_instance(GetParam(), "ic"), "");
    EXPECT_EQ(standin::functs("ic."), (std::vector<std::string>{"ic.increment", "ic.reset"}));
    EXPECT_TRUE(called("hal_export_xfunctf(1, 0, 0, "));
    auto call = [](const char *f) { ASSERT_EQ(standin::call_funct(f, "t"), ""); };
    // Three increments give 3, reset gives 0, and one increment from 4294967295 wraps the unsigned
    // count to 0.
    for (int i = 0; i < 3; ++i) call("ic.increment");
    EXPECT_EQ(standin::get_u32("ic.count"), 3u);
    call("ic.reset");
    EXPECT_EQ(standin::get_u32("ic.count"), 0u);
    standin::set_u32("ic.count", 4294967295u);
    call("ic.increment");
    EXPECT_EQ(standin::get_u32("ic.count"), 0u);
    // Removing the instance hands the argument copy back.
    ASSERT_EQ(standin::delete_instance("ic"), "");
    EXPECT_EQ(standin::live_argv_copies(), 0);
}

INSTANTIATE_TEST_SUITE_P(builds, invocation_counter, ::testing::ValuesIn(both_builds("invocation_counter")));

// ---- funct_kinds_showcase ------------------------------------------------------

TEST_F(demos, funct_kinds_showcase_exports_one_funct_of_each_kind) {
    ASSERT_EQ(load("funct_kinds_showcase"), 0);
    // Three functs in this order: the legacy one through hal_export_funct, the other two through
    // hal_export_xfunctf with 1 and 2 as first argument.
    EXPECT_EQ(standin::functs(), (std::vector<std::string>{"funct_kinds_showcase.legacy-funct",
                                                           "funct_kinds_showcase.xthread-funct",
                                                           "funct_kinds_showcase.demo-funct"}));
    EXPECT_TRUE(called("hal_export_funct(funct_kinds_showcase.legacy-funct, 0, 0, "));
    EXPECT_TRUE(called("hal_export_xfunctf(1, 0, 0, "));
    EXPECT_TRUE(called("hal_export_xfunctf(2, 0, 0, "));
    int r = -1;
    // The xthread funct's return code comes back through r and must be 0; neither it nor the
    // legacy funct logs anything.
    ASSERT_EQ(standin::call_funct("funct_kinds_showcase.xthread-funct", "t", {}, &r), "");
    EXPECT_EQ(r, 0);
    ASSERT_EQ(standin::call_funct("funct_kinds_showcase.legacy-funct", "t"), "");
    EXPECT_TRUE(said().empty());
}

TEST_F(demos, the_user_funct_prints_its_arguments_and_returns_their_number) {
    ASSERT_EQ(load("funct_kinds_showcase"), 0);
    standin::clear_log();
    int r = -1;
    // Called with no thread name and two arguments, the user funct returns argc and logs a header
    // plus one line per argument, so the call with none returns 0 and leaves only the header.
    ASSERT_EQ(standin::call_funct("funct_kinds_showcase.demo-funct", "", {"first", "second arg"}, &r), "");
    EXPECT_EQ(r, 2);
    EXPECT_EQ(said(), (std::vector<std::pair<int, std::string>>{
                          {RTAPI_MSG_INFO, "funct_kinds_showcase: userfunct 'funct_kinds_showcase.demo-funct' called, "
                                           "arg='u-instance-data' argc=2\n"},
                          {RTAPI_MSG_INFO, "    argv[0] = \"first\"\n"},
                          {RTAPI_MSG_INFO, "    argv[1] = \"second arg\"\n"}}));
    standin::clear_log();
    ASSERT_EQ(standin::call_funct("funct_kinds_showcase.demo-funct", "", {}, &r), "");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(said().size(), 1u);
}

TEST_F(demos, funct_kinds_showcase_fails_without_ending_its_component) {
    struct failure_case {
        const char *call;
        int skip;
    };
    // Each case fails one registration step, skip 1 picking the second xfunct export; the load
    // gives -1 whatever code was injected, and halg_exit is not called.
    for (auto c : {failure_case{"hal_xinit", 0}, failure_case{"hal_export_funct", 0},
                   failure_case{"hal_export_xfunctf", 0}, failure_case{"hal_export_xfunctf", 1}}) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.skip));
        standin::clear_log();
        standin::fail_call(c.call, c.skip, -5, -5);
        EXPECT_EQ(load("funct_kinds_showcase"), -1);
        EXPECT_FALSE(called("halg_exit("));
    }
}

// ---- heap_exercise -------------------------------------------------------------

class heap_exercise : public demos {
  protected:
    rtapi_heap_stat status() {
        // Zero-initialised, so fields the call does not fill read as 0.
        rtapi_heap_stat s{};
        rtapi_heap_status(standin::runtime_heap(), &s);
        return s;
    }
    // Builds the exact line the module logs for a heap state, runtime heap address included, so
    // whole log lines can be compared.
    std::string state_line(const rtapi_heap_stat &s) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "heap at %p: largest=%u nfrags=%u total=%u",
                      static_cast<void *>(standin::runtime_heap()), s.largest, s.fragments, s.total_avail);
        return buf;
    }
};

TEST_F(heap_exercise, logs_the_heap_state_and_its_free_list) {
    const rtapi_heap_stat before = status();
    // The arithmetic below holds only if the heap starts as a single free block.
    ASSERT_EQ(before.fragments, 1u);
    ASSERT_EQ(load("heap_exercise"), 0);
    EXPECT_TRUE(standin::component_ready("heap_exercise"));

    // 128, 256 and 512 bytes are 17, 33 and 65 units of 8 with their headers;
    // with the first and the last freed, the last has joined the rest.
    const uint32_t all = before.total_avail;
    // Example: with all = 10000, rest = 10000 - 920 + 520 = 9600, so after the frees there are two
    // fragments, of 136 and 9600 bytes, 9736 in total.
    const uint32_t rest = all - (17 + 33 + 65) * 8 + 65 * 8;
    std::vector<std::pair<int, std::string>> expected{
        {RTAPI_MSG_ERR, state_line(before)},
        {RTAPI_MSG_ERR, state_line({0, rest + 17 * 8, 2, rest})},
    };
    std::vector<std::pair<int, std::string>> got = said();
    // Seven lines: state before, state after the frees, two walk lines, end of list, state once
    // all is freed, and the initialized message.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], expected[0]);
    EXPECT_EQ(got[1], expected[1]);
    // The walk: two free blocks (the zero-sized anchor is not listed), then
    // the end of the list, at debug level only.
    std::vector<std::string> walk{got[2].second, got[3].second};
    std::sort(walk.begin(), walk.end());
    // 136 is the 128-byte block: 17 units of 8.
    EXPECT_EQ(walk[0].rfind("136 at 0x", 0), 0u) << walk[0];
    EXPECT_EQ(walk[1].rfind(std::to_string(rest) + " at 0x", 0), 0u) << walk[1];
    EXPECT_EQ(got[4].second.rfind("end of free list 0x", 0), 0u) << got[4].second;
    for (int i : {2, 3, 4}) EXPECT_EQ(got[i].first, RTAPI_MSG_DBG);
    // Once the module frees everything the heap is back to its starting state.
    EXPECT_EQ(got[5], (std::pair<int, std::string>{RTAPI_MSG_ERR, state_line(before)}));
    EXPECT_EQ(got[6], (std::pair<int, std::string>{RTAPI_MSG_DBG, "heap_exercise:  component initialized\n"}));

    standin::clear_log();
    ASSERT_EQ(standin::unload("heap_exercise"), "");
    got = said();
    ASSERT_EQ(got.size(), 2u);
    // Unload walks the free list again and finds one block of the whole original size.
    EXPECT_EQ(got[0].second.rfind(std::to_string(all) + " at 0x", 0), 0u) << got[0].second;
    EXPECT_EQ(got[1].second.rfind("end of free list 0x", 0), 0u);
}

TEST_F(heap_exercise, gives_back_what_it_took_when_an_allocation_fails) {
    const rtapi_heap_stat before = status();
    // Skips 0, 1 and 2 fail the first, second and third rtapi_malloc in turn; each time what was
    // already taken must be released, so the total and the single fragment match the start, and
    // the load fails without halg_exit.
    for (int skip : {0, 1, 2}) {
        SCOPED_TRACE(skip);
        standin::clear_log();
        standin::fail_call("rtapi_malloc", skip);
        EXPECT_EQ(load("heap_exercise"), -1);
        bool reported = false;
        for (auto &[level, text] : said())
            reported |= level == RTAPI_MSG_ERR && text.rfind("heap_exercise: ERROR: hal_malloc() failed: p1=", 0) == 0;
        EXPECT_TRUE(reported);
        const rtapi_heap_stat after = status();
        EXPECT_EQ(after.total_avail, before.total_avail);
        EXPECT_EQ(after.fragments, 1u);
        EXPECT_FALSE(called("halg_exit("));
    }
}

TEST_F(heap_exercise, a_status_the_core_does_not_give_reads_as_empty) {
    // With rtapi_heap_status failing, the module's first state line shows every field as 0 yet the
    // load still succeeds.
    standin::fail_call("rtapi_heap_status");
    ASSERT_EQ(load("heap_exercise"), 0);
    std::vector<std::pair<int, std::string>> got = said();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], (std::pair<int, std::string>{RTAPI_MSG_ERR, state_line({0, 0, 0, 0})}));
}

TEST_F(heap_exercise, refuses_to_load_without_its_component) {
    standin::fail_call("hal_xinit", 0, -5);
    EXPECT_EQ(load("heap_exercise"), -1);
    // The injected code -5 appears in the error line.
    EXPECT_TRUE(standin::has_message("heap_exercise: ERROR: hal_init() failed: -5\n", RTAPI_MSG_ERR));
}

// ---- remote ----------------------------------------------------------------------

TEST_F(demos, remote_registers_as_a_remote_component_with_two_pins) {
    ASSERT_EQ(load("remote"), 0);
    EXPECT_EQ(standin::component_kind("remote"), TYPE_REMOTE);
    // Registration goes through hal_xinit with 3 as first argument, and the component kind reads
    // TYPE_REMOTE.
    EXPECT_TRUE(called("hal_xinit(3, 0, 0, null, null, remote)"));
    std::vector<std::string> names;
    // Both pins are float inputs, listed in creation order.
    for (auto &p : standin::pins("remote.")) {
        names.push_back(p.name);
        EXPECT_EQ(p.type, HAL_FLOAT);
        EXPECT_EQ(p.dir, HAL_IN);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"remote.to-remote", "remote.from-remote"}));
    EXPECT_EQ(standin::functs(), std::vector<std::string>{"remote"});
    EXPECT_TRUE(called("hal_export_funct(remote, 1, 0, "));
    EXPECT_TRUE(standin::component_ready("remote"));
    EXPECT_TRUE(standin::has_message("remote:  component initialized\n", RTAPI_MSG_DBG));
    // The funct must run without error; its effect is not checked.
    ASSERT_EQ(standin::call_funct("remote", "t"), "");
}

TEST_F(demos, remote_load_failures) {
    standin::fail_call("hal_xinit", 0, -5);
    EXPECT_EQ(load("remote"), -1);
    EXPECT_TRUE(standin::has_message("remote: ERROR: hal_init_remote() failed: -5\n", RTAPI_MSG_ERR));
    // hal_xinit failing logs its own message with the code; a failed allocation, pin or funct
    // export shares one "export(remote) failed" message, gives -1 and never calls halg_exit.
    for (const char *call : {"halg_malloc", "hal_pin_newf", "hal_export_funct"}) {
        SCOPED_TRACE(call);
        standin::clear_log();
        standin::fail_call(call, 0, -5);
        EXPECT_EQ(load("remote"), -1);
        EXPECT_TRUE(standin::has_message("remote: ERROR: export(remote) failed: ", RTAPI_MSG_ERR));
        EXPECT_FALSE(called("halg_exit("));
    }
}

} // namespace
