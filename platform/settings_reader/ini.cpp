// Stand-in ini library: iniFind(stream, key, section) returns the value of
// `key` in `[section]` (the whole file when section is null), trimmed of
// blanks, or null. The text lives in a buffer of the library until the next
// call.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/platform_api.h"

namespace {
std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}
thread_local std::string result;
} // namespace

extern "C" const char *iniFind(FILE *fp, const char *tag, const char *section) {
    if (!fp || !tag) return nullptr;
    rewind(fp);
    std::string want = section ? std::string("[") + section + "]" : "";
    bool in_section = section == nullptr;
    char line[4096];
    while (fgets(line, sizeof line, fp)) {
        std::string l = trim(line);
        if (l.empty() || l[0] == '#' || l[0] == ';') continue;
        if (l[0] == '[') {
            if (section) in_section = l == want;
            continue;
        }
        if (!in_section) continue;
        size_t eq = l.find('=');
        if (eq == std::string::npos || trim(l.substr(0, eq)) != tag) continue;
        result = trim(l.substr(eq + 1));
        return result.c_str();
    }
    return nullptr;
}
