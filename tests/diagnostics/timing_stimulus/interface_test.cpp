// What the generated timing-diagnostics and stimulus blocks publish.
#include "interface_table.hpp"

namespace interface_table {

// Function-local static table, built once on the first call and returned by reference for the life
// of the program. Each pin entry gives name, HAL type, direction and default as text; epsilon is
// the only one with a nonzero default besides the histogram's 1000s.
const std::vector<block_want> &interface_blocks() {
    // shuttle_move_trial lists only its own build, while the other two blocks take theirs from
    // both_builds.
    static const std::vector<block_want> b = {
        {"jitter_histogram", both_builds("jitter_histogram"), 0, 8088,
         {{"maxbinnumber", HAL_S32, HAL_IN, "1000"},
          {"index", HAL_S32, HAL_IN, "0"},
          {"reset", HAL_BIT, HAL_IN, "0"},
          {"nsbinsize", HAL_S32, HAL_IN, "0"},
          {"check", HAL_S32, HAL_OUT, "0"},
          {"latency", HAL_S32, HAL_OUT, "0"},
          {"pbinvalue", HAL_S32, HAL_OUT, "0"},
          {"nbinvalue", HAL_S32, HAL_OUT, "0"},
          {"pextra", HAL_S32, HAL_OUT, "0"},
          {"nextra", HAL_S32, HAL_OUT, "0"},
          {"availablebins", HAL_S32, HAL_OUT, "1000"}}},
        {"cycle_jitter_meter", both_builds("cycle_jitter_meter"), 0, 56,
         {{"out", HAL_S32, HAL_OUT, "0"},
          {"err", HAL_S32, HAL_OUT, "0"},
          {"min", HAL_S32, HAL_OUT, "0"},
          {"max", HAL_S32, HAL_OUT, "0"},
          {"jitter", HAL_S32, HAL_OUT, "0"},
          {"avgerr", HAL_S32, HAL_OUT, "0"},
          {"reset", HAL_BIT, HAL_IN, "0"}}},
        {"shuttle_move_trial", {"shuttle_move_trial"}, 1, 88,
         {{"jog-minus", HAL_BIT, HAL_IN, "0"},
          {"jog-plus", HAL_BIT, HAL_IN, "0"},
          {"run", HAL_BIT, HAL_IN, "0"},
          {"maxvel", HAL_FLOAT, HAL_IN, "0"},
          {"maxaccel", HAL_FLOAT, HAL_IN, "0"},
          {"amplitude", HAL_FLOAT, HAL_IN, "0"},
          {"dir", HAL_S32, HAL_IN, "0"},
          {"position-cmd", HAL_FLOAT, HAL_OUT, "0"},
          {"position-fb", HAL_FLOAT, HAL_IN, "0"},
          {"running", HAL_BIT, HAL_OUT, "0"},
          {"run-target", HAL_FLOAT, HAL_OUT, "0"},
          {"run-start", HAL_FLOAT, HAL_OUT, "0"},
          {"run-low", HAL_FLOAT, HAL_OUT, "0"},
          {"run-high", HAL_FLOAT, HAL_OUT, "0"},
          {"pause", HAL_S32, HAL_IN, "0"},
          {"epsilon", HAL_FLOAT, HAL_IO, "0.001"},
          {"elapsed", HAL_FLOAT, HAL_IO, "0"}}},
    };
    return b;
}

} // namespace interface_table
