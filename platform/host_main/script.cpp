/*
 * Interprets a line-based command script against the platform API. run_script strips '#' comments,
 * splits each line on whitespace, looks the first word up in the command table and checks its
 * argument count before runner::exec dispatches it. Each platform call returns an empty string on
 * success or an error message. The first error is printed as source:line: message and ends the
 * script with status 1; a script that reaches its end returns 0. The runner keeps the watched pins
 * and their last printed values across lines, so a watch must come before the run whose changes it
 * should report.
 */
#include "script.hpp"

#include <climits>
#include <cstdlib>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "standin/platform.hpp"

namespace standin {

namespace {

struct command {
    const char *usage;
    // Both bounds count only the words after the command name; exec indexes a[0] and a[1] without
    // checks because run_script enforces these bounds first.
    size_t min_args; // words after the command name
    size_t max_args; // SIZE_MAX for no limit
};

// Built once on first use; exec must handle every key here, or the command falls through to its
// "unknown command" result.
const std::map<std::string, command> &commands() {
    static const std::map<std::string, command> c = {
        {"loadrt", {"loadrt <module> [param=value ...]", 1, SIZE_MAX}},
        {"unloadrt", {"unloadrt <module>", 1, 1}},
        {"newinst", {"newinst <component> <instance> [param=value | arg ...]", 2, SIZE_MAX}},
        {"delinst", {"delinst <instance>", 1, 1}},
        {"newthread", {"newthread <name> <period-ns>", 2, 2}},
        {"addf", {"addf <funct> <thread>", 2, 2}},
        {"net", {"net <signal> <pin> [<pin> ...]", 2, SIZE_MAX}},
        {"setp", {"setp <pin> <value>", 2, 2}},
        {"sets", {"sets <signal> <value>", 2, 2}},
        {"getp", {"getp <pin>", 1, 1}},
        {"show", {"show [<prefix>]", 0, 1}},
        {"watch", {"watch <pin> [<pin> ...]", 1, SIZE_MAX}},
        {"run", {"run <thread> <periods>", 2, 2}},
        {"echo", {"echo <text>", 0, SIZE_MAX}},
        {"msglevel", {"msglevel <0-5>", 1, 1}},
    };
    return c;
}

// Parses base 10 only, unlike pin values. The whole string must be a number and the range is
// inclusive: "12x", "" and "99999999999999999999" (ERANGE) all fail.
bool parse_long(const std::string &s, long min, long max, long &v) {
    if (s.empty()) return false;
    char *end;
    errno = 0;
    v = strtol(s.c_str(), &end, 10);
    return !*end && !errno && v >= min && v <= max;
}

// Holds state between script lines: watched lists pins in watch order, and last maps each one to
// its last seen text so that run prints only changes.
struct runner {
    std::ostream &out;
    std::vector<std::string> watched;
    std::map<std::string, std::string> last;

    std::string exec(const std::string &cmd, const std::vector<std::string> &a) {
        if (cmd == "loadrt") return load(a[0], {a.begin() + 1, a.end()});
        if (cmd == "unloadrt") return unload(a[0]);
        if (cmd == "newinst") return new_instance(a[0], a[1], {a.begin() + 2, a.end()});
        if (cmd == "delinst") return delete_instance(a[0]);
        if (cmd == "newthread") {
            long p;
            // The lower bound of 1 matches new_thread's positive-period rule, and the upper bound
            // makes the int32_t cast lossless.
            if (!parse_long(a[1], 1, INT32_MAX, p)) return "bad period '" + a[1] + "'";
            return new_thread(a[0], static_cast<int32_t>(p));
        }
        if (cmd == "addf") return add_funct(a[0], a[1]);
        if (cmd == "net") return net(a[0], {a.begin() + 1, a.end()});
        // setp enforces rules that write_text does not: the pin must not be an output or linked to
        // a signal. pins() is a prefix query, so the exact name is picked out of its result.
        if (cmd == "setp") {
            auto ps = pins(a[0]);
            const pin_info *p = nullptr;
            for (auto &x : ps)
                if (x.name == a[0]) p = &x;
            if (!p) return "no pin named '" + a[0] + "'";
            if (p->dir == HAL_OUT) return "pin '" + a[0] + "' is an output";
            if (!p->signal.empty()) return "pin '" + a[0] + "' is linked to '" + p->signal + "'";
            std::string e;
            return write_text(a[0], a[1], &e) ? "" : e;
        }
        if (cmd == "sets") return set_signal(a[0], a[1]);
        if (cmd == "getp") {
            if (!pin_exists(a[0])) return "no pin named '" + a[0] + "'";
            out << a[0] << " = " << read_text(a[0]) << "\n";
            return "";
        }
        if (cmd == "show") {
            for (auto &p : pins(a.empty() ? "" : a[0]))
                if (p.name.compare(0, 2, "__") != 0) out << p.name << " = " << read_text(p.name) << "\n";
            return "";
        }
        if (cmd == "watch") {
            for (auto &n : a) {
                if (!pin_exists(n)) return "no pin named '" + n + "'";
                watched.push_back(n);
                // The current value becomes the baseline, so only later changes are printed. If a
                // later name is missing, the earlier names stay watched.
                last[n] = read_text(n);
            }
            return "";
        }
        if (cmd == "run") {
            long n;
            if (!parse_long(a[1], 0, LONG_MAX, n)) return "bad number of periods '" + a[1] + "'";
            // The callback runs after each period. Its index is zero-based, so i = 0 prints as
            // "period 1".
            return run(a[0], n, [&](long i) {
                for (auto &w : watched) {
                    std::string v = read_text(w);
                    if (v != last[w]) out << "period " << i + 1 << ": " << w << " = " << v << "\n";
                    last[w] = v;
                }
            });
        }
        if (cmd == "echo") {
            for (size_t i = 0; i < a.size(); ++i) out << (i ? " " : "") << a[i];
            out << "\n";
            return "";
        }
        if (cmd == "msglevel") {
            long l;
            if (!parse_long(a[0], 0, 5, l)) return "bad message level '" + a[0] + "'";
            rtapi_set_msg_level(static_cast<int>(l));
            return "";
        }
        return "unknown command '" + cmd + "'";
    }
};

} // namespace

int run_script(std::istream &in, const std::string &source, std::ostream &out, std::ostream &err) {
    runner r{out, {}, {}};
    std::string line;
    for (int lineno = 1; std::getline(in, line); ++lineno) {
        // A '#' anywhere cuts the line, even inside a word: "echo a#b" prints "a".
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        std::string cmd = w[0];
        w.erase(w.begin());
        auto it = commands().find(cmd);
        std::string e;
        if (it == commands().end()) e = "unknown command '" + cmd + "'";
        else if (w.size() < it->second.min_args || w.size() > it->second.max_args)
            e = "wrong number of arguments; usage: " + std::string(it->second.usage);
        else e = r.exec(cmd, w);
        if (!e.empty()) {
            // Flushing out first keeps earlier output ahead of the error message when both streams
            // go to the same terminal.
            out.flush();
            err << source << ":" << lineno << ": " << e << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace standin
