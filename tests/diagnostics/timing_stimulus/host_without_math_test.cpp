// shuttle_move_trial calls the math library without naming it: a host that
// has not loaded the library globally gets a clean load error, while modules
// that name the library still load. This program must be the first in its
// process to load a module, so it runs on its own.
#include "fixture.hpp"

using namespace testing_support;

namespace {

TEST(host_without_math_library, refuses_a_module_that_relies_on_it_and_loads_it_once_there) {
    standin::reset();
    standin::set_module_dir(MODULE_DIR);
    ASSERT_FALSE(standin::host_has_math_library()) << "a module was loaded before in this process";

    // A module that names the library brings it along for itself only.
    standin::fail_call("host_math_library");
    ASSERT_EQ(standin::load("waveform_source"), "");
    EXPECT_FALSE(standin::host_has_math_library());

    standin::fail_call("host_math_library");
    int r = 12345;
    const std::string error = standin::load("shuttle_move_trial", {}, &r);
    EXPECT_TRUE(error.starts_with("cannot load module 'shuttle_move_trial': ")) << error;
    EXPECT_NE(error.find("rtapi_fabs"), std::string::npos) << error;
    EXPECT_EQ(r, 12345) << "rtapi_app_main must not have run";
    EXPECT_EQ(standin::module("shuttle_move_trial"), nullptr);
    EXPECT_FALSE(standin::component_exists("shuttle_move_trial"));
    EXPECT_FALSE(standin::host_has_math_library());

    // The next load finds the host with the library.
    ASSERT_EQ(standin::load("shuttle_move_trial", {}, &r), "");
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(standin::host_has_math_library());
    ASSERT_EQ(standin::new_thread("t", 1000000), "");
    ASSERT_EQ(standin::new_instance("shuttle_move_trial", "s"), "");
    ASSERT_EQ(standin::add_funct("s.funct", "t"), "");
    standin::set_bit("s.run", true);
    standin::set_float("s.amplitude", 1.0);
    standin::set_float("s.position-fb", 3.0);
    ASSERT_EQ(standin::run("t", 1), "");
    EXPECT_EQ(standin::get_float("s.position-cmd"), 2.0);
    standin::reset();
}

} // namespace
