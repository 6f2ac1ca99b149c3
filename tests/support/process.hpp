// A program under test as a process of its own: started with posix_spawn
// (fork is not available under qemu-arm), its standard output and error in
// files the test can read while it runs, ended by the test with a signal or
// waited for; run_child runs one to its end.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace testing_support {

class process {
  public:
    // Starts `argv` with `env_changes` ("NAME=value" sets, "NAME" removes)
    // applied to this process's environment. CHILD_LAUNCHER holds the emulator that runs target
    // programs, its words separated by '|'.
    process(std::vector<std::string> argv, const std::vector<std::string> &env_changes = {}) {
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
        char out_path[] = "/tmp/program_out_XXXXXX";
        char err_path[] = "/tmp/program_err_XXXXXX";
        int out = mkstemp(out_path), err = mkstemp(err_path);
        out_file = out_path;
        err_file = err_path;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out, 1);
        posix_spawn_file_actions_adddup2(&fa, err, 2);
        std::vector<char *> a, e;
        for (auto &s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto &s : env) e.push_back(s.data());
        e.push_back(nullptr);
        if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(out);
        close(err);
    }
    ~process() {
        if (pid > 0 && !finished) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        unlink(out_file.c_str());
        unlink(err_file.c_str());
    }
    process(const process &) = delete;
    process &operator=(const process &) = delete;

    pid_t id() const { return pid; }
    std::string out() const { return slurp(out_file); }
    std::string err() const { return slurp(err_file); }

    // Waits until `ready` holds or the process has ended (a guard against a
    // hung test, not a measurement); true when `ready` held.
    bool wait_until(const std::function<bool()> &ready) {
        for (int i = 0; i < 4000; ++i) {
            if (ready()) return true;
            if (!finished) {
                int st;
                if (waitpid(pid, &st, WNOHANG) == pid) {
                    finished = true;
                    wait_status = st;
                }
            }
            if (finished) return ready();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool wait_for_output(const std::string &text) {
        return wait_until([&] { return out().find(text) != std::string::npos; });
    }

    void signal(int sig) const { kill(pid, sig); }

    // Waits for the end: the exit status, or -1 when it ended by a signal.
    int wait() {
        if (!finished) {
            waitpid(pid, &wait_status, 0);
            finished = true;
        }
        return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    }
    int end_signal() {
        wait();
        return WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    }

  private:
    static std::string slurp(const std::string &p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    pid_t pid = -1;
    bool finished = false;
    int wait_status = 0;
    std::string out_file, err_file;
};

struct child_result {
    int status = -1;        // exit status, or -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, or 0
    std::string out, err;
};

// Runs `argv` to its end and collects its exit status and output.
inline child_result run_child(std::vector<std::string> argv, const std::vector<std::string> &env_changes = {}) {
    process p(std::move(argv), env_changes);
    child_result r;
    if (p.id() > 0) {
        r.status = p.wait();
        r.signal = p.end_signal();
    }
    r.out = p.out();
    r.err = p.err();
    return r;
}

} // namespace testing_support
