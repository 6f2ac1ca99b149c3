// The SoC revision in a CPU description (/proc/cpuinfo): the number after the
// ':' of the first line, read in pieces of up to 1024 bytes, that begins with
// "Revision" and carries ": <number>".
#pragma once

#include <cstdio>
#include <cstring>

namespace soc {

inline bool revision_from(FILE *f, int &revision) {
    char line[1024];
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "Revision", 8) != 0) continue;
        const char *colon = strchr(line, ':');
        if (colon && sscanf(colon, ":%d", &revision) == 1) return true;
    }
    return false;
}

} // namespace soc
