// A program that carries the compatibility layer, run as a child process by
// the tests: "param <key>" prints the key's value from the configuration
// file (or "(none)"); "tags <module>" prints rtapi_get_tags of the module.
#include <cstdio>
#include <cstring>

#include "frame/rtapi_compat.h"

int main(int argc, char **argv) {
    if (argc == 3 && strcmp(argv[1], "param") == 0) {
        const char *v = get_rtapi_param(argv[2]);
        printf("%s\n", v ? v : "(none)");
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "tags") == 0) {
        printf("%d\n", rtapi_get_tags(argv[2]));
        return 0;
    }
    fprintf(stderr, "usage: compat_probe param <key> | tags <module>\n");
    return 2;
}
