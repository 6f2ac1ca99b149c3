// What generated blocks publish, checked from a table: pins in order with
// their types, directions and starting values, the funct, the record size on
// the 32-bit target, the tags, and how each refuses an instance it cannot
// make or a load it cannot register. A test program includes this once and
// defines interface_blocks(), its table.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace interface_table {

using namespace testing_support;

struct pin_want {
    std::string name; // without the instance prefix
    int type;
    int dir;
    std::string start; // value right after creation
};

struct block_want {
    std::string block;
    std::vector<std::string> modules;
    int uses_fp;
    int record_size_32; // instance record on the 32-bit target
    std::vector<pin_want> pins;
};

inline std::vector<pin_want> numbered(const std::string &stem, int type, int dir, const std::string &start) {
    std::vector<pin_want> out;
    for (int i = 0; i < 4; ++i) out.push_back({stem + std::to_string(i), type, dir, start});
    return out;
}

inline std::vector<pin_want> join(std::initializer_list<std::vector<pin_want>> parts) {
    std::vector<pin_want> out;
    for (auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The including program's table.
const std::vector<block_want> &interface_blocks();

inline std::vector<std::string> all_modules() {
    std::vector<std::string> out;
    for (auto &b : interface_blocks()) out.insert(out.end(), b.modules.begin(), b.modules.end());
    return out;
}

class family_interface : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    std::string module() const { return GetParam(); }
    bool accessor() const { return module().ends_with("v2"); }
    const block_want &block() const {
        for (auto &b : interface_blocks())
            for (auto &m : b.modules)
                if (m == module()) return b;
        throw std::logic_error("no block for " + module());
    }
    std::vector<std::string> calls_starting(const std::string &prefix) const {
        std::vector<std::string> out;
        for (auto &c : standin::calls())
            if (c.starts_with(prefix)) out.push_back(c);
        return out;
    }
};

TEST_P(family_interface, pins_in_order_with_their_starting_values_then_the_funct) {
    ASSERT_EQ(standin::load(module()), "");
    ASSERT_EQ(standin::new_instance(module(), "x"), "");
    const auto made = standin::pins("x.");
    const auto &want = block().pins;
    ASSERT_EQ(made.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(made[i].name, "x." + want[i].name);
        EXPECT_EQ(made[i].type, want[i].type);
        EXPECT_EQ(made[i].dir, want[i].dir);
        EXPECT_EQ(made[i].classic, !accessor());
        EXPECT_TRUE(holds(made[i].name, want[i].start));
    }
    EXPECT_EQ(standin::functs("x."), std::vector<std::string>{"x.funct"});
    auto exported = calls_starting("hal_export_xfunctf(");
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_TRUE(exported[0].starts_with("hal_export_xfunctf(1, " + std::to_string(block().uses_fp) + ", 0, "))
        << exported[0];
    EXPECT_TRUE(exported[0].ends_with(", %s, x.funct)")) << exported[0];
    auto record = calls_starting("halg_inst_create(1, x, ");
    ASSERT_EQ(record.size(), 1u);
    if (sizeof(void *) == 4) {
        EXPECT_TRUE(record[0].ends_with(", " + std::to_string(block().record_size_32) + ")")) << record[0];
    }
    const standin::module_info *m = standin::module(module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tags, accessor() ? (std::vector<std::string>{"HAL=1", "", "", "HAL=HC_SMP_SAFE"})
                                   : std::vector<std::string>{"HAL=1"});
}

// Every way an instance can be refused: the result, and nothing left behind
// (no funct, no argument copy).
TEST_P(family_interface, refused_instances_report_the_failure) {
    ASSERT_EQ(standin::load(module()), "");
    const std::string any_pin = accessor() ? "halx_pin_newf" : "hal_pin_newf";
    const int last_pin = static_cast<int>(block().pins.size()) - 1;
    struct c {
        std::string call;
        int skip, code, hal_errno, result;
    };
    for (const c &k : std::vector<c>{
             {"halg_inst_create", 0, -12, -12, -1},
             {any_pin, 0, -17, -17, -17},
             {any_pin, last_pin, -22, -22, -22},
             {"halg_dupargv", 0, 0, 0, -12},
             {"hal_export_xfunctf", 0, -5, -5, -5},
         }) {
        SCOPED_TRACE(k.call + " " + std::to_string(k.skip));
        standin::clear_log();
        standin::fail_call(k.call, k.skip, k.code, k.hal_errno);
        int r = 0;
        EXPECT_NE(standin::new_instance(module(), "x", {}, &r), "");
        EXPECT_EQ(r, k.result);
        EXPECT_TRUE(standin::functs("x.").empty());
        EXPECT_TRUE(standin::pins("x.").empty());
        EXPECT_EQ(standin::live_argv_copies(), 0);
        standin::clear_failures();
    }
    // And then an instance can still be made.
    EXPECT_EQ(standin::new_instance(module(), "x"), "");
}

TEST_P(family_interface, failed_registration_refuses_the_load) {
    standin::fail_call("hal_xinit", 0, -16);
    int r = 0;
    EXPECT_NE(standin::load(module(), {}, &r), "");
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(standin::component_exists(module()));
}

INSTANTIATE_TEST_SUITE_P(all, family_interface, ::testing::ValuesIn(all_modules()));

} // namespace interface_table
