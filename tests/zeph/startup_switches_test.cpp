// The start-up switch parser against argument vectors and standard input,
// with the stand-in message-passing library recording what it was asked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controller_config.h"
#include "message_passing.hpp"
#include "startup_switches.hpp"

namespace {

const std::string alias_h2 = "nmlSetHostAlias(h2,localhost)";
const std::string force = "nmlForceRemoteConnection()";

struct outcome {
    int result;
    std::string inifile;
    std::vector<std::string> calls;
    int max_errors;
    std::string out, err;
};

// Runs zephGetArgs on `args` with `input` as standard input, from a known
// start: zeph_inifile "start.ini", no calls recorded, 30 errors printed.
outcome parse(std::vector<std::string> args, const std::string &input = "") {
    char path[] = "/tmp/zeph_stdin_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    EXPECT_NE(std::freopen(path, "r", stdin), nullptr);
    unlink(path);

    std::strcpy(zeph_inifile, "start.ini");
    standin::nml::reset();
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    outcome o;
    o.result = zephGetArgs(static_cast<int>(args.size()), argv.data());
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    o.inifile = zeph_inifile;
    o.calls = standin::nml::calls();
    o.max_errors = max_rcs_errors_to_print;
    return o;
}

struct row {
    std::vector<std::string> args;
    std::string input;
    int result;
    std::string inifile;
    std::vector<std::string> calls;
    std::string out = "", err = "";
    int max_errors = 30;
};

void check(const std::vector<row> &rows) {
    for (const auto &r : rows) {
        std::string what;
        for (const auto &a : r.args) what += a.substr(0, 20) + " ";
        outcome o = parse(r.args, r.input);
        EXPECT_EQ(o.result, r.result) << what;
        EXPECT_EQ(o.inifile, r.inifile) << what;
        EXPECT_EQ(o.calls, r.calls) << what;
        EXPECT_EQ(o.out, r.out) << what;
        EXPECT_EQ(o.err, r.err) << what;
        EXPECT_EQ(o.max_errors, r.max_errors) << what;
    }
}

TEST(startup_switches, ini_file) {
    const std::string longest(254, 'p'), too_long(255, 'q');
    check({
        {{"prog"}, "", 0, "start.ini", {}},
        {{"prog", "-ini", "a.ini"}, "", 0, "a.ini", {}},
        {{"prog", "-ini"}, "", -1, "start.ini", {}},
        {{"prog", "-ini", longest}, "", 0, longest, {}},
        {{"prog", "-ini", too_long}, "", -1, "start.ini", {}, "",
         "ini file name too long (max 255):\n    " + too_long + "\n"},
        // A later -ini replaces an earlier one.
        {{"prog", "-ini", "a.ini", "-ini", "b.ini"}, "", 0, "b.ini", {}},
        // The operand is taken whatever it looks like, and not read as a switch.
        {{"prog", "-ini", "-host"}, "", 0, "-host", {}},
        {{"prog", "-ini", ""}, "", 0, "", {}},
    });
}

TEST(startup_switches, debug_printing_and_host) {
    check({
        {{"prog", "x", "-rcsdebug", "y"}, "", 0, "start.ini", {"set_rcs_print_flag(-1)"}, "", "", -1},
        {{"prog", "-host"}, "", -1, "start.ini", {}},
        {{"prog", "-host", "h2"}, "", 0, "start.ini", {alias_h2, force}},
        // Case matters: these are not switches and are skipped.
        {{"prog", "-HOST", "h2", "-INI", "c.ini", "-RcsDebug", "-QUERYHOST"}, "", 0, "start.ini", {}},
        // Switches act in order; a failure keeps what went before.
        {{"prog", "-host", "h2", "-ini", "a.ini", "-ini"}, "", -1, "a.ini", {alias_h2, force}},
        {{"prog", "-host", "h1", "-host", "h2"},
         "",
         0,
         "start.ini",
         {"nmlSetHostAlias(h1,localhost)", force, alias_h2, force}},
    });
}

TEST(startup_switches, query_host_reads_the_first_word_of_a_line) {
    const std::string hundred(100, 'h');
    const std::vector<std::string> q = {"prog", "-queryhost"};
    auto asked = [](const std::string &name) {
        return std::vector<std::string>{"nmlSetHostAlias(" + name + ",localhost)", force};
    };
    check({
        {q, "two words\n", 0, "start.ini", asked("two"), "Zeph Host?"},
        {q, "h2\n", 0, "start.ini", asked("h2"), "Zeph Host?"},
        {q, "h2\r\n", 0, "start.ini", asked("h2"), "Zeph Host?"},
        // Tabs and other characters belong to the name.
        {q, "a\tb-c.d e\n", 0, "start.ini", asked("a\tb-c.d"), "Zeph Host?"},
        // A line without its line feed at the end of input: the name is what
        // was read, and nothing after it.
        {q, "h3", 0, "start.ini", asked("h3"), "Zeph Host?"},
        {q, hundred + "\n", 0, "start.ini", asked(hundred.substr(0, 79)), "Zeph Host?"},
        {q, "\n", 0, "start.ini", asked(""), "Zeph Host?"},
        {q, " leading\n", 0, "start.ini", asked(""), "Zeph Host?"},
        {q, "", -1, "start.ini", {}, "Zeph Host?"},
        // No operand is taken from the arguments.
        {{"prog", "-queryhost", "-ini", "a.ini"}, "h2\n", 0, "a.ini", asked("h2"), "Zeph Host?"},
        // Each -queryhost reads one line.
        {{"prog", "-queryhost", "-queryhost"},
         "h1\nh2\n",
         0,
         "start.ini",
         {"nmlSetHostAlias(h1,localhost)", force, alias_h2, force},
         "Zeph Host?Zeph Host?"},
        {{"prog", "-queryhost", "-queryhost", "-rcsdebug"}, "h2\n", -1, "start.ini", asked("h2"),
         "Zeph Host?Zeph Host?"},
    });
}

} // namespace
