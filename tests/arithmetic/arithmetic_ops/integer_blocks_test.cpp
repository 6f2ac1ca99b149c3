// The integer arithmetic blocks, each build from one table of cases.
#include "cases.hpp"

using namespace arithmetic_tests;

namespace {

// The table is built on the first call and kept, so the parameter list and the test read the same
// one.
const std::vector<block_case> &cases() {
    // Rows run in order on one instance, so weights and inputs carry over. In the wrap case,
    // 2147483647 + 1 gives -2147483648. Next, -1 + -2147483648 wraps to 2147483647. Then
    // -2147483648 + 2 × -2147483648 (in00 is still 1) gives -6442450944, which modulo 2^32 is
    // -2147483648 again. magnitude_s32 and magnitude_s64 map the most negative input to the
    // largest positive value while still flagging it negative.
    static const std::vector<block_case> c = {
        // ---- bit_scorer ---------------------------------------------------
        {"bit_scorer", "weighted sum of eight inputs", {}, {
            {{{"weight00", "1"}, {"weight01", "2"}, {"weight02", "4"}, {"weight03", "8"},
              {"in00", "1"}, {"in01", "0"}, {"in02", "1"}, {"in03", "1"}}, {{"sum", "13"}}},
            {{{"offset", "100"}}, {{"sum", "113"}}},
            {{{"in00", "0"}, {"in02", "0"}, {"in03", "0"}}, {{"sum", "100"}}},
            {{{"weight07", "-1000"}, {"in07", "1"}}, {{"sum", "-900"}}},
        }},
        {"bit_scorer", "hold freezes the sum and writes it again", {}, {
            {{{"weight00", "5"}, {"in00", "1"}}, {{"sum", "5"}}},
            {{{"hold", "1"}, {"in00", "0"}, {"weight00", "9"}, {"offset", "3"}}, {{"sum", "5"}}},
            {{{"sum", "77"}}, {{"sum", "5"}}},
            // releasing hold recomputes on the same call
            {{{"hold", "0"}, {"in00", "1"}}, {{"sum", "12"}}},
        }},
        {"bit_scorer", "a fresh instance held from the start writes 0", {}, {
            {{{"hold", "1"}, {"offset", "5"}, {"sum", "77"}}, {{"sum", "0"}}},
            {{{"hold", "0"}}, {{"sum", "5"}}},
        }},
        {"bit_scorer", "the sum wraps at the ends of the s32 range", {}, {
            {{{"offset", "2147483647"}, {"weight00", "1"}, {"in00", "1"}}, {{"sum", "-2147483648"}}},
            {{{"offset", "-1"}, {"weight00", "-2147483648"}}, {{"sum", "2147483647"}}},
            {{{"offset", "-2147483648"}, {"weight00", "-2147483648"}, {"weight01", "-2147483648"}, {"in01", "1"}},
             {{"sum", "-2147483648"}}},
        }},
        {"bit_scorer", "sixteen inputs", {"pincount=16"}, {
            {{{"weight15", "1000"}, {"in15", "1"}, {"weight08", "7"}, {"in08", "1"}}, {{"sum", "1007"}}},
        }},
        // ---- magnitude_s32 ------------------------------------------------
        {"magnitude_s32", "absolute value and flags", {}, {
            {{{"in", "-5"}}, {{"out", "5"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "1"}}},
            {{{"in", "0"}}, {{"out", "0"}, {"sign", "0"}, {"is-positive", "0"}, {"is-negative", "0"}}},
            {{{"in", "7"}}, {{"out", "7"}, {"sign", "0"}, {"is-positive", "1"}, {"is-negative", "0"}}},
            {{{"in", "2147483647"}}, {{"out", "2147483647"}, {"is-positive", "1"}}},
            {{{"in", "-2147483647"}}, {{"out", "2147483647"}, {"sign", "1"}}},
            // the most negative value has no magnitude of its own: the largest one
            {{{"in", "-2147483648"}}, {{"out", "2147483647"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "1"}}},
        }},
        // ---- magnitude_s64 (classic build only) ----------------------------
        {"magnitude_s64", "absolute value and flags", {}, {
            {{{"in", "-1"}}, {{"out", "1"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "1"}}},
            {{{"in", "4294967296"}}, {{"out", "4294967296"}, {"sign", "0"}, {"is-positive", "1"}, {"is-negative", "0"}}},
            {{{"in", "0"}}, {{"out", "0"}, {"sign", "0"}, {"is-positive", "0"}, {"is-negative", "0"}}},
            {{{"in", "-9223372036854775807"}}, {{"out", "9223372036854775807"}, {"sign", "1"}}},
            {{{"in", "-9223372036854775808"}},
             {{"out", "9223372036854775807"}, {"sign", "1"}, {"is-positive", "0"}, {"is-negative", "1"}}},
        }},
    };
    return c;
}

// The empty subclass only names the suite; the behaviour is that of block_table.
class integer_blocks : public block_table {};

// This fails when run_cases finds no case for the parameter's block and returns 0.
TEST_P(integer_blocks, table_of_cases) { EXPECT_GT(run_cases(cases()), 0); }

// magnitude_s64 has no v2 build, so it appears once; bit_scorer and magnitude_s32 each appear
// twice.
INSTANTIATE_TEST_SUITE_P(all, integer_blocks, ::testing::ValuesIn(modules_of(cases(), {"magnitude_s64"})));

} // namespace
