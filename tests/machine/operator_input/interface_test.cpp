// What the operator-input helpers publish.
#include "interface_table.hpp"

namespace interface_table {

// Returns the pins each helper is expected to publish. pendant_assist has four bit inputs and
// three bit request outputs, joined with the numbered in, out, scale and coef groups, where scale
// and coef default to "1". stick_response_curve has float in and out plus five IO settings with
// their defaults.
const std::vector<block_want> &interface_blocks() {
    // As a function-local static, the table is built once on the first call, so every caller's
    // reference stays valid for the whole run.
    static const std::vector<block_want> b = {
        {"pendant_assist", {"pendant_assist"}, 1, 144,
         join({{{"start-or-pause", HAL_BIT, HAL_IN, "0"},
                {"is-paused", HAL_BIT, HAL_IN, "0"},
                {"is-idle", HAL_BIT, HAL_IN, "0"},
                {"is-running", HAL_BIT, HAL_IN, "0"},
                {"pause", HAL_BIT, HAL_OUT, "0"},
                {"resume", HAL_BIT, HAL_OUT, "0"},
                {"run", HAL_BIT, HAL_OUT, "0"}},
               numbered("in", HAL_S32, HAL_IN, "0"),
               numbered("out", HAL_S32, HAL_OUT, "0"),
               numbered("scale", HAL_FLOAT, HAL_IN, "1"),
               numbered("coef", HAL_FLOAT, HAL_IN, "1")})},
        {"stick_response_curve", {"stick_response_curve"}, 1, 36,
         {{"in", HAL_FLOAT, HAL_IN, "0"},
          {"out", HAL_FLOAT, HAL_OUT, "0"},
          {"power", HAL_FLOAT, HAL_IO, "2"},
          {"deadband", HAL_FLOAT, HAL_IO, "0"},
          {"scale", HAL_FLOAT, HAL_IO, "1"},
          {"offset", HAL_FLOAT, HAL_IO, "0"},
          {"inverse", HAL_BIT, HAL_IO, "0"}}},
    };
    return b;
}

} // namespace interface_table
