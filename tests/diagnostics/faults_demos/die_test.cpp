// die: the store through a null pointer must reach the processor and end the
// host with a memory-access fault (SIGSEGV), at load time or in the funct.
// The host program runs as a child process with the real module file.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "process.hpp"
#include "fixture.hpp"

using namespace testing_support;

namespace {

// Runs a host script in a child halhost; no core file is left behind.
child_result run_host(const std::string &script) {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    char path[] = "/tmp/die_test_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(fd);
    // The sanitizers must let the fault end the process as it would end an
    // ordinary host.
    child_result r = run_child({HALHOST, "-m", MODULE_DIR, path},
                               {"ASAN_OPTIONS=handle_segv=0:detect_leaks=0", "UBSAN_OPTIONS=handle_segv=0"});
    unlink(path);
    return r;
}

TEST(die, faults_at_load_by_default) {
    child_result r = run_host("loadrt die\necho loaded\n");
    EXPECT_EQ(r.signal, SIGSEGV) << "status " << r.status << "\n" << r.err;
    EXPECT_EQ(r.out.find("loaded"), std::string::npos);
}

TEST(die, faults_at_load_with_inthread_0) {
    child_result r = run_host("loadrt die inthread=0\n");
    EXPECT_EQ(r.signal, SIGSEGV) << "status " << r.status << "\n" << r.err;
}

TEST(die, with_inthread_set_loads_and_faults_in_its_funct) {
    const std::string setup = "loadrt die inthread=2\nnewthread t 1000000\naddf die t\n";
    child_result loaded = run_host(setup + "echo ready\n");
    EXPECT_EQ(loaded.signal, 0);
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.out, "ready\n");

    child_result r = run_host(setup + "run t 1\n");
    EXPECT_EQ(r.signal, SIGSEGV) << "status " << r.status << "\n" << r.err;
}

class die_loaded : public platform_test {};

TEST_F(die_loaded, publishes_its_pin_funct_and_parameter) {
    int r = 1;
    ASSERT_EQ(standin::load("die", {"inthread=1"}, &r), "");
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(standin::pin_exists("die.dummy"));
    EXPECT_EQ(standin::get_u32("die.dummy"), 0u);
    EXPECT_EQ(standin::functs(), std::vector<std::string>{"die"});
    EXPECT_TRUE(standin::component_ready("die"));
    const standin::module_info *m = standin::module("die");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->exports, (std::vector<std::string>{"rtapi_app_main", "rtapi_app_exit", "rtapi_info_type_inthread",
                                                    "rtapi_info_address_inthread", "rtapi_info_description_inthread",
                                                    "rtapi_fs_read", "rtapi_fs_write"}));
    auto *type = static_cast<const char **>(standin::symbol("die", "rtapi_info_type_inthread"));
    auto *description = static_cast<const char **>(standin::symbol("die", "rtapi_info_description_inthread"));
    ASSERT_TRUE(type && description);
    EXPECT_STREQ(*type, "i");
    EXPECT_STREQ(*description, "if 0, segfault in rtapi_app_main(); if nozero, segfault in thread function");
}

} // namespace
