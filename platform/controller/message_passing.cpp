// Stand-in message-passing library: records each call as text.
#include "message_passing.hpp"

// Starts at 30, the value reset puts back.
int max_rcs_errors_to_print = 30;

namespace {
// A function-local static is built on first use, so calls made during other static initialisation
// still find the log.
std::vector<std::string> &log() {
    static std::vector<std::string> calls;
    return calls;
}
} // namespace

int nmlSetHostAlias(const char *hostName, const char *hostAlias) {
    log().push_back(std::string("nmlSetHostAlias(") + hostName + "," + hostAlias + ")");
    return 0;
}

int nmlForceRemoteConnection() {
    log().push_back("nmlForceRemoteConnection()");
    return 0;
}

void set_rcs_print_flag(long flags) { log().push_back("set_rcs_print_flag(" + std::to_string(flags) + ")"); }

namespace standin::nml {
const std::vector<std::string> &calls() { return log(); }

// Clears the recorded calls and restores the error count.
void reset() {
    log().clear();
    max_rcs_errors_to_print = 30;
}
} // namespace standin::nml
