// Fuzz target for the start-up switch parser. An input is words separated
// by NUL bytes: the first is what standard input holds, the others are the
// arguments after the program name.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controller_config.h"
#include "message_passing.hpp"
#include "startup_switches.hpp"

extern "C" {
char zeph_inifile[255];

int rtapi_snprintf(char *buf, unsigned long size, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) words.emplace_back();
        else words.back() += static_cast<char>(data[i]);
    }
    std::string input = words[0];
    words[0] = "prog";
    std::vector<char *> argv;
    for (auto &p : words) argv.push_back(p.data());
    argv.push_back(nullptr);

    // Standard input reads the first word.
    FILE *in = fmemopen(input.data(), input.size(), "r");
    if (!in) return 0;
    FILE *saved = stdin;
    stdin = in;
    std::memset(zeph_inifile, 'x', sizeof zeph_inifile);
    zeph_inifile[sizeof zeph_inifile - 1] = '\0';
    standin::nml::reset();

    int r = zephGetArgs(static_cast<int>(words.size()), argv.data());

    stdin = saved;
    fclose(in);
    if (r != 0 && r != -1) __builtin_trap();
    if (strnlen(zeph_inifile, sizeof zeph_inifile) >= sizeof zeph_inifile) __builtin_trap();
    return 0;
}
