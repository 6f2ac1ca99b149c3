// exception_watch: the handler counts exceptions and latches estop, the funct
// leaks the count away, clears the latch and paces the task statistics.
#include "fixture.hpp"

using namespace testing_support;

namespace {

// Loads the module with the current task set to 7, so handler messages name thread 7, and empties
// the log before each test.
class exception_watch : public platform_test {
  protected:
    void SetUp() override {
        platform_test::SetUp();
        standin::set_current_task(7);
        int r = 1;
        ASSERT_EQ(standin::load("exception_watch", {}, &r), "");
        ASSERT_EQ(r, 0);
        standin::clear_log();
    }
    void param(const std::string &name, const std::string &value) {
        std::string err;
        ASSERT_TRUE(standin::write_param_text("exception_watch." + name, value, &err)) << err;
    }
    void call() { ASSERT_EQ(standin::call_funct("exception_watch", "t"), ""); }
    // Expects the exception call to return 0.
    void raise(int type = RTAPI_EXC_OVERRUN) { EXPECT_EQ(standin::raise_exception(type), 0); }
    uint32_t count() { return standin::get_u32("exception_watch.fault-count"); }
    bool estop() { return standin::get_bit("exception_watch.estop"); }
    // Texts of rtapi-source messages only, in order.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto &m : standin::messages())
            if (m.source == "rtapi") out.push_back(m.text);
        return out;
    }
};

TEST_F(exception_watch, publishes_its_objects_and_takes_the_handler_until_unloaded) {
    for (auto p : {"estop", "estop-reset", "rt-faults", "fault-count", "stats-updates"})
        EXPECT_TRUE(standin::pin_exists(std::string("exception_watch.") + p)) << p;
    const std::vector<std::pair<std::string, std::string>> params{
        {"fault-inc", "1"}, {"fault-dec", "0"}, {"fault-limit", "1"}, {"autoclear-estop", "FALSE"},
        {"stats-divisor", "1000"}};
    for (auto &[p, v] : params) EXPECT_EQ(standin::read_param_text("exception_watch." + p), v) << p;
    EXPECT_EQ(standin::functs(), std::vector<std::string>{"exception_watch"});
    EXPECT_TRUE(standin::component_ready("exception_watch"));
    // While loaded the module's handler replaces the core's; unloading restores the core handler
    // and removes the component.
    EXPECT_NE(standin::exception_handler(), standin::core_exception_handler());

    ASSERT_EQ(standin::unload("exception_watch"), "");
    EXPECT_EQ(standin::exception_handler(), standin::core_exception_handler());
    EXPECT_FALSE(standin::component_exists("exception_watch"));
}

// The default fault-limit is 1, so the latch sets when the count reaches 2; a third exception then
// raises both counters by 1 but adds no line.
TEST_F(exception_watch, second_exception_latches_estop_and_later_ones_count_silently) {
    raise(RTAPI_EXC_DEADLINE_MISSED);
    EXPECT_EQ(count(), 1u);
    EXPECT_FALSE(estop());
    raise(RTAPI_EXC_MEMORY_FAULT);
    EXPECT_EQ(count(), 2u);
    EXPECT_TRUE(estop());
    raise(RTAPI_EXC_SIGNAL);
    EXPECT_EQ(standin::get_u32("exception_watch.rt-faults"), 3u);
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(texts(), (std::vector<std::string>{"EXCEPTION_WATCH: thread 7  exception: 1\n",
                                                 "EXCEPTION_WATCH: thread 7  exception: 3\n",
                                                 "EXCEPTION_WATCH: ------- setting estop\n"}));
    for (auto &m : standin::messages()) EXPECT_EQ(m.level, RTAPI_MSG_ERR) << m.text;
}

TEST_F(exception_watch, every_exception_kind_is_counted_and_named) {
    // Limit 100 keeps the latch off, so each kind logs its own line instead of counting silently.
    param("fault-limit", "100");
    for (int kind = 1; kind <= RTAPI_EXC_KINDS; ++kind) {
        standin::clear_log();
        raise(kind);
        EXPECT_EQ(texts(), std::vector<std::string>{"EXCEPTION_WATCH: thread 7  exception: " + std::to_string(kind) +
                                                    "\n"});
    }
    EXPECT_EQ(count(), uint32_t(RTAPI_EXC_KINDS));
    EXPECT_FALSE(estop());
}

TEST_F(exception_watch, fault_inc_weighs_each_exception_and_the_count_wraps) {
    // Each exception adds fault-inc: 4294967295 + 4294967295 wraps modulo 2^32 to 4294967294, and
    // the maximal limit keeps the latch out of the way.
    param("fault-inc", "4294967295");
    param("fault-limit", "4294967295");
    raise();
    EXPECT_EQ(count(), 4294967295u);
    raise();
    EXPECT_EQ(count(), 4294967294u); // unsigned, wrapping
}

TEST_F(exception_watch, leak_and_auto_clear) {
    struct leak_case {
        const char *name;
        const char *dec, *autoclear;
        uint32_t faults;
        uint32_t count_after;
        bool estop_after;
        bool auto_clear_message;
    };
    // Each case raises enough exceptions to pass the default limit of 1, setting the latch, then
    // runs the funct once. The count drops by fault-dec but not below 0 (3 with dec 10 gives 0,
    // not a wrapped value); only an emptied count with autoclear-estop set clears the latch and
    // logs the auto-clear line.
    const std::vector<leak_case> cases{
        {"dec 1 clears a count of 2 only to 1", "1", "1", 2, 1, true, false},
        {"dec equal to the count empties it; without auto-clear the latch stays", "2", "0", 2, 0, true, false},
        {"with auto-clear an empty count clears the latch", "2", "1", 2, 0, false, true},
        {"dec 0 never leaks", "0", "1", 2, 2, true, false},
        {"dec larger than the count empties it", "10", "1", 3, 0, false, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // reset and SetUp give each case a freshly loaded module.
        standin::reset();
        SetUp();
        param("fault-dec", c.dec);
        param("autoclear-estop", c.autoclear);
        for (uint32_t i = 0; i < c.faults; ++i) raise();
        ASSERT_TRUE(estop());
        standin::clear_log();
        call();
        EXPECT_EQ(count(), c.count_after);
        EXPECT_EQ(estop(), c.estop_after);
        EXPECT_EQ(standin::has_message("EXCEPTION_WATCH: ------- auto-clear estop\n", RTAPI_MSG_ERR),
                  c.auto_clear_message);
    }
}

TEST_F(exception_watch, with_dec_1_a_count_of_1_leaks_to_0_in_one_call) {
    param("fault-dec", "1");
    // A single exception stays under the limit, so no latch is set; one leak of 1 empties the
    // count.
    raise();
    call();
    EXPECT_EQ(count(), 0u);
    EXPECT_FALSE(estop());
}

TEST_F(exception_watch, a_held_reset_clears_once_and_the_latch_sets_again) {
    // estop-reset acts on its rising edge: the first call with it high clears latch and count,
    // later calls while it stays high do nothing, and only after it drops to 0 and rises again
    // does the next call clear.
    raise();
    raise();
    ASSERT_TRUE(estop());
    set("exception_watch.estop-reset", "1");
    standin::clear_log();
    call();
    EXPECT_FALSE(estop());
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(texts(), std::vector<std::string>{"EXCEPTION_WATCH: -------  estop cleared by estop_reset\n"});

    raise();
    raise();
    EXPECT_TRUE(estop());
    standin::clear_log();
    call(); // reset still 1: no edge
    EXPECT_TRUE(estop());
    EXPECT_EQ(count(), 2u);
    EXPECT_TRUE(texts().empty());

    set("exception_watch.estop-reset", "0");
    call();
    EXPECT_TRUE(estop());
    set("exception_watch.estop-reset", "1");
    call();
    EXPECT_FALSE(estop());
}

TEST_F(exception_watch, statistics_refresh_once_every_divisor_plus_one_calls) {
    param("stats-divisor", "2");
    std::vector<uint32_t> seen;
    for (int i = 0; i < 7; ++i) {
        call();
        seen.push_back(standin::get_u32("exception_watch.stats-updates"));
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(standin::task_stats_updates(), 2);
}

TEST_F(exception_watch, default_divisor_refreshes_at_call_1001) {
    // With the default divisor 1000, 1000 calls leave the pin at 0 and the 1001st refreshes.
    for (int i = 0; i < 1000; ++i) call();
    EXPECT_EQ(standin::get_u32("exception_watch.stats-updates"), 0u);
    call();
    EXPECT_EQ(standin::get_u32("exception_watch.stats-updates"), 1u);
}

// Start-up failures: the failing call's code after halg_exit, and the
// previous handler back in place whenever this one was installed.
TEST(exception_watch_start, failures_end_the_component_and_restore_the_handler) {
    struct failure_case {
        const char *call;
        int skip;
        int expect;
    };
    const std::vector<failure_case> cases{
        {"hal_xinit", 0, -5},        // returned unchanged
        {"halg_malloc", 0, -12},
        {"hal_pin_newf", 0, -5},     // estop
        {"hal_pin_newf", 4, -5},     // stats-updates
        {"hal_param_newf", 0, -5},   // fault-inc
        {"hal_param_newf", 4, -5},   // stats-divisor
        {"hal_export_funct", 0, -5}, // after the handler was installed
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " skip " + std::to_string(c.skip));
        standin::reset();
        standin::set_module_dir(MODULE_DIR);
        standin::fail_call(c.call, c.skip, -5, -5);
        int r = 0;
        EXPECT_NE(standin::load("exception_watch", {}, &r), "");
        EXPECT_EQ(r, c.expect);
        EXPECT_FALSE(standin::component_exists("exception_watch"));
        // The core handler must be current afterwards whether or not the module had installed its
        // own.
        EXPECT_EQ(standin::exception_handler(), standin::core_exception_handler());
        bool exited = false;
        for (auto &line : standin::calls()) exited |= line.rfind("halg_exit(", 0) == 0;
        EXPECT_EQ(exited, std::string(c.call) != "hal_xinit");
    }
    // The final reset leaves no failure rule or module state for later tests.
    standin::reset();
}

} // namespace
