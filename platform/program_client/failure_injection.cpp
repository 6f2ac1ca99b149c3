/*
 * Lets a test make chosen calls in this process fail by setting the environment variable
 * STANDIN_HAL_FAIL, without touching the program. Every check re-reads the variable; when its text
 * has changed, read_plan rebuilds the plan and so restarts every count. Each planned failure fires
 * at most once.
 */
#include "failure_injection.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace standin::client {

namespace {

struct planned_failure {
    std::string call;
    long skip = 0; // calls still to let through
    int code = -12;
    bool spent = false;
};

std::string current_setting;
std::vector<planned_failure> plan;

void read_plan(const std::string &setting) {
    plan.clear();
    size_t at = 0;
    // Splits at commas. Empty items, such as from a trailing comma or an empty variable, are
    // skipped, and a missing or unparsable skip counts as 0.
    while (at <= setting.size()) {
        size_t end = setting.find(',', at);
        if (end == std::string::npos) end = setting.size();
        std::string item = setting.substr(at, end - at);
        at = end + 1;
        if (item.empty()) continue;
        planned_failure f;
        size_t colon = item.find(':');
        f.call = item.substr(0, colon);
        if (colon != std::string::npos) {
            char *rest = nullptr;
            f.skip = strtol(item.c_str() + colon + 1, &rest, 10);
            if (*rest == ':') f.code = static_cast<int>(strtol(rest + 1, nullptr, 10));
        }
        plan.push_back(f);
    }
}

} // namespace

bool injected_failure(const char *call, int &code) {
    const char *e = getenv("STANDIN_HAL_FAIL");
    std::string setting = e ? e : "";
    if (setting != current_setting) {
        current_setting = setting;
        read_plan(setting);
    }
    for (auto &f : plan) {
        if (f.spent || f.call != call) continue;
        // With skip 1, the first matching call turns skip to 0 and passes, and the second one
        // fails.
        if (f.skip-- > 0) continue;
        f.spent = true;
        code = f.code;
        return true;
    }
    return false;
}

} // namespace standin::client
