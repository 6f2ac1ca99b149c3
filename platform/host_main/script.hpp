// The host's script language: one command per line, '#' starts a comment.
#pragma once

#include <iosfwd>
#include <string>

namespace standin {

// Runs a script; the first failing line prints "<source>:<line>: <error>"
// to `err` and ends the run. Returns the exit status (0 or 1).
int run_script(std::istream &in, const std::string &source, std::ostream &out, std::ostream &err);

} // namespace standin
