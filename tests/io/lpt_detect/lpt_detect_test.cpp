// The parallel-port probe stub: it registers its component and makes nothing.
#include "fixture.hpp"

using namespace testing_support;

namespace {

class lpt_detect : public platform_test {
  protected:
    // Starts r at 1, a value the stub never returns in these checks, so the assertions below show
    // that the load wrote its result back.
    int load() {
        int r = 1;
        standin::load("lpt_detect", {}, &r);
        return r;
    }
};

TEST_F(lpt_detect, only_registers) {
    ASSERT_EQ(load(), 0);
    EXPECT_TRUE(standin::component_ready("lpt_detect"));
    EXPECT_TRUE(standin::pins("lpt").empty());
    EXPECT_TRUE(standin::functs().empty());
    ASSERT_EQ(standin::unload("lpt_detect"), "");
    EXPECT_FALSE(standin::component_exists("lpt_detect"));
    // The first hal_xinit call is made to return -5. The stub must then answer -1 and log its
    // error at RTAPI_MSG_ERR instead of registering.
    standin::fail_call("hal_xinit", 0, -5);
    EXPECT_EQ(load(), -1);
    EXPECT_TRUE(standin::has_message("LPT_DETECT: ERROR: hal_init() failed\n", RTAPI_MSG_ERR));
}

} // namespace
