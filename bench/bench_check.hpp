// Benchmarks set up the stand-in host before timing; any error there ends
// the program (no figure would mean anything), with the host's call log.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "standin/platform.hpp"

inline void check(const std::string &error) {
    if (error.empty()) return;
    std::fprintf(stderr, "%s\n", error.c_str());
    for (auto &c : standin::calls()) std::fprintf(stderr, "  %s\n", c.c_str());
    std::exit(1);
}
