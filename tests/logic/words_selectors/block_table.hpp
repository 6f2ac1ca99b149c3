// Tables shared by the word and selector tests: cases of pin values run
// against both builds of a block, and the pins a block publishes.
#pragma once

#include <string>
#include <vector>

#include "fixture.hpp"

namespace words_selectors {

using testing_support::block_case;
using testing_support::block_of;
using testing_support::modules_of;
using testing_support::step;

// One published pin, in creation order, with the value it holds right
// after the instance is made.
struct pin_row {
    std::string name; // after "<instance>."
    std::string type; // "bit", "float", "s32", "u32"
    int dir;
    std::string initial;
};

// A block's published interface for one pincount.
struct interface_case {
    std::string block;
    std::vector<std::string> params;
    std::vector<pin_row> pins;
    int uses_fp;
};

// pins "<prefix><i formatted with width digits><suffix>" for i in [0, n).
std::vector<pin_row> pin_array(const std::string &prefix, int width, int n, const std::string &type, int dir,
                                const std::string &initial = "0", const std::string &suffix = "");
std::vector<pin_row> join(std::initializer_list<std::vector<pin_row>> parts);

class table_test : public testing_support::table_test {
  protected:
    // Checks the pins and funct of every interface case of the block.
    void check_interfaces(const std::vector<interface_case> &cases);
};

} // namespace words_selectors
