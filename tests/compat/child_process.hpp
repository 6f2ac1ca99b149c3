// Runs a test program as a child process (posix_spawn: fork is not available
// under qemu-arm) and collects its exit status and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace testing_support {

struct child_result {
    int status = -1;        // exit status, or -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, or 0
    std::string out, err;
};

// Runs `argv` with `env_changes` ("NAME=value" sets, "NAME" removes) added to
// this process's environment. CHILD_LAUNCHER, given by the build, holds the
// emulator that runs target programs, its words separated by '|'.
inline child_result run_child(std::vector<std::string> argv, const std::vector<std::string> &env_changes = {}) {
    std::vector<std::string> words;
    std::string launcher = CHILD_LAUNCHER;
    for (size_t at = 0; !launcher.empty();) {
        size_t bar = launcher.find('|', at);
        words.push_back(launcher.substr(at, bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    argv.insert(argv.begin(), words.begin(), words.end());

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) env.push_back(*e);
    for (const auto &c : env_changes) {
        std::string name = c.substr(0, c.find('='));
        std::erase_if(env, [&](const std::string &v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (c.find('=') != std::string::npos) env.push_back(c);
    }

    char out_path[] = "/tmp/child_out_XXXXXX";
    char err_path[] = "/tmp/child_err_XXXXXX";
    int out = mkstemp(out_path), err = mkstemp(err_path);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out, 1);
    posix_spawn_file_actions_adddup2(&fa, err, 2);
    std::vector<char *> a, e;
    for (auto &s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto &s : env) e.push_back(s.data());
    e.push_back(nullptr);
    child_result r;
    pid_t pid;
    if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data()) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
        if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&fa);
    close(out);
    close(err);
    auto slurp = [](const char *p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        unlink(p);
        return s.str();
    };
    r.out = slurp(out_path);
    r.err = slurp(err_path);
    return r;
}

} // namespace testing_support
