// Motor-drive helpers: signed_drive_splitter and sixstep_commutator.
#include <bit>
#include <set>

#include "fixture.hpp"
#include "hall_step_table.hpp"

using namespace testing_support;

namespace {

class motor_drive : public platform_test, public ::testing::WithParamInterface<std::string> {
  protected:
    std::string build_of(const std::string &classic) const {
        return GetParam().ends_with("v2") ? classic + "v2" : classic;
    }
};

// ---- signed_drive_splitter ------------------------------------------------------

const std::vector<step> splitter_steps = {
    {{}, {{"maxout", "1"}, {"enable-out", "0"}, {"up", "0"}, {"down", "0"}}},
    {{{"enable", "1"}, {"command", "0.5"}}, {{"up", "0.5"}, {"down", "0"}, {"enable-out", "1"}}},
    {{{"command", "-2"}}, {{"up", "0"}, {"down", "1"}}},
    {{{"command", "-0.25"}}, {{"up", "0"}, {"down", "0.25"}}},
    {{{"command", "3"}}, {{"up", "1"}, {"down", "0"}}},
    {{{"command", "nan"}}, {{"up", "nan"}, {"down", "0"}, {"enable-out", "1"}}},
    {{{"brake", "1"}, {"command", "0.7"}}, {{"up", "0"}, {"down", "0"}, {"enable-out", "1"}}},
    {{{"enable", "0"}}, {{"up", "0"}, {"down", "0"}, {"enable-out", "0"}}},
    // a negative maxout is not rejected: it caps with its sign
    {{{"enable", "1"}, {"brake", "0"}, {"maxout", "-1"}, {"command", "0.5"}}, {{"up", "-1"}}},
    {{{"command", "-0.5"}}, {{"down", "-1"}, {"up", "0"}}},
    {{{"maxout", "inf"}, {"command", "-1e308"}}, {{"down", "1e308"}}},
};

TEST_P(motor_drive, signed_drive_splitter_table) {
    instance(build_of("signed_drive_splitter"), "d");
    run_steps(splitter_steps, "d.");
}

// ---- sixstep_commutator -----------------------------------------------------------

// The table itself. A row is a wiring of the three sensors: going round the
// six steps in commutation order (A+B-, A+C-, B+C-, B+A-, C+A-, C+B-), the
// hall codes must change by one sensor at a time, and the two codes left
// over (off) are opposite corners of the cube (000/111, 001/110, ...). There
// are exactly 4 x 6 x 2 = 48 such wirings, so the 48 rows must be all of
// them, each once.
TEST(hall_step_table, rows_are_all_48_wirings_each_once) {
    const uint32_t order[6] = {0x22, 0x21, 0x11, 0x14, 0x0C, 0x0A};
    std::set<std::vector<uint32_t>> rows;
    for (int p = 0; p < sixstep::patterns; ++p) {
        const uint32_t *row = sixstep::hall_step_table[p];
        int code_of[6] = {-1, -1, -1, -1, -1, -1};
        std::vector<int> off;
        for (int h = 0; h < 8; ++h) {
            if (row[h] == 0) {
                off.push_back(h);
                continue;
            }
            int s = 0;
            while (s < 6 && order[s] != row[h]) ++s;
            ASSERT_LT(s, 6) << "pattern " << p << " h " << h << ": not a step word";
            ASSERT_EQ(code_of[s], -1) << "pattern " << p << ": step used twice";
            code_of[s] = h;
        }
        ASSERT_EQ(off.size(), 2u) << "pattern " << p;
        EXPECT_EQ(off[0] ^ off[1], 7) << "pattern " << p << ": off codes are opposite corners";
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(std::popcount(unsigned(code_of[s] ^ code_of[(s + 1) % 6])), 1)
                << "pattern " << p << ": step " << s << " to the next changes one sensor";
        rows.insert(std::vector<uint32_t>(row, row + 8));
    }
    EXPECT_EQ(rows.size(), 48u);
    EXPECT_EQ(sixstep::hall_step_table[sixstep::default_pattern][0], 0u);
    EXPECT_EQ(sixstep::hall_step_table[sixstep::default_pattern][7], 0u);
}

// The block against the table: every pattern, hall code and direction.
// The expected phase values are decoded here from the bit meanings.
TEST_P(motor_drive, sixstep_follows_the_table_for_every_pattern_and_hall_code) {
    instance(build_of("sixstep_commutator"), "m");
    EXPECT_TRUE(holds("m.pattern", "25"));
    const double value = 0.8;
    set("m.value", "0.8");
    for (uint32_t p = 0; p < 48; ++p) {
        standin::set_u32("m.pattern", p);
        for (int h = 0; h < 8; ++h) {
            standin::set_bit("m.hall1", h & 4);
            standin::set_bit("m.hall2", h & 2);
            standin::set_bit("m.hall3", h & 1);
            for (bool dir : {false, true}) {
                standin::set_bit("m.dir", dir);
                run();
                const uint32_t w = sixstep::hall_step_table[p][h];
                const double v = dir ? -value : value;
                auto want = [&](uint32_t plus, uint32_t minus) { return w & plus ? v : w & minus ? -v : 0.0; };
                ASSERT_EQ(standin::get_float("m.A-value"), want(0x20, 0x04)) << p << " " << h << " " << dir;
                ASSERT_EQ(standin::get_float("m.B-value"), want(0x10, 0x02)) << p << " " << h << " " << dir;
                ASSERT_EQ(standin::get_float("m.C-value"), want(0x08, 0x01)) << p << " " << h << " " << dir;
                ASSERT_EQ(standin::get_u32("m.pattern"), p);
            }
        }
    }
}

const std::vector<step> sixstep_steps = {
    // pattern 25, halls 0 0 1: B gets +v, C gets -v
    {{{"value", "0.8"}, {"hall3", "1"}}, {{"A-value", "0"}, {"B-value", "0.8"}, {"C-value", "-0.8"}}},
    {{{"dir", "1"}}, {{"A-value", "0"}, {"B-value", "-0.8"}, {"C-value", "0.8"}}},
    {{{"hall1", "1"}, {"hall2", "1"}}, {{"A-value", "0"}, {"B-value", "0"}, {"C-value", "0"}}},
    {{{"hall1", "0"}, {"hall2", "0"}, {"dir", "0"}}, {{"B-value", "0.8"}}},
    // pattern 48: reported, corrected to 0, outputs left as they were
    {{{"pattern", "48"}, {"value", "5"}}, {{"pattern", "0"}, {"B-value", "0.8"}, {"C-value", "-0.8"}}},
    // pattern 0, h 1: 0x0C, C gets +v and A -v
    {{}, {{"pattern", "0"}, {"A-value", "-5"}, {"B-value", "0"}, {"C-value", "5"}}},
    {{{"pattern", "4294967295"}}, {{"pattern", "0"}, {"A-value", "-5"}}},
};

TEST_P(motor_drive, sixstep_cases_and_a_bad_pattern) {
    instance(build_of("sixstep_commutator"), "m");
    run_steps(sixstep_steps, "m.");
    EXPECT_TRUE(standin::has_message("Only step patterns 0-47 are allowed, you have requested pattern 48\n", 1));
    EXPECT_TRUE(standin::has_message("Only step patterns 0-47 are allowed, you have requested pattern -1\n", 1));
}

INSTANTIATE_TEST_SUITE_P(both, motor_drive, ::testing::Values("classic", "v2"));

} // namespace
