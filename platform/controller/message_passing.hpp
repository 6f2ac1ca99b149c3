// Stand-in for the controller's message-passing library: the host alias,
// the forced remote connection and the debug-print settings. Every call is
// recorded so tests can read what a caller asked for.
#pragma once

#include <string>
#include <vector>

int nmlSetHostAlias(const char *hostName, const char *hostAlias);
int nmlForceRemoteConnection();
void set_rcs_print_flag(long flags);
// How many errors the library prints; negative prints all.
extern int max_rcs_errors_to_print;

namespace standin::nml {
// The calls made so far, one text each, e.g. "nmlSetHostAlias(h2,localhost)".
const std::vector<std::string> &calls();
// Forgets the recorded calls and puts the settings back to their start values.
void reset();
} // namespace standin::nml
