// halhost: loads module files into the stand-in platform and runs a script.
//   halhost [-m <module dir>] [<script> | -]
// Modules are looked for in the directory given with -m, else in
// STANDIN_MODULE_DIR, else, when RTAPI_INI names a configuration file, in its
// RTLIB_DIR (section "global"), as an installed runtime finds them, else in
// the build's module directory.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "script.hpp"
#include "standin/platform.hpp"

int main(int argc, char **argv) {
    std::string dir = DEFAULT_MODULE_DIR;
    if (const char *e = getenv("STANDIN_MODULE_DIR")) {
        dir = e;
    } else if (const char *ini = getenv("RTAPI_INI")) {
        FILE *f = fopen(ini, "re");
        const char *v = f ? iniFind(f, "RTLIB_DIR", "global") : nullptr;
        if (!v) {
            std::cerr << "halhost: no RTLIB_DIR in section global of '" << ini << "'\n";
            if (f) fclose(f);
            return 1;
        }
        dir = v;
        fclose(f);
    }
    int i = 1;
    if (i + 1 < argc && strcmp(argv[i], "-m") == 0) {
        dir = argv[i + 1];
        i += 2;
    }
    if (argc - i > 1) {
        std::cerr << "usage: halhost [-m <module dir>] [<script> | -]\n";
        return 2;
    }
    standin::set_module_dir(dir);
    std::string path = i < argc ? argv[i] : "-";
    int rc;
    if (path == "-") {
        rc = standin::run_script(std::cin, "<stdin>", std::cout, std::cerr);
    } else {
        std::ifstream f(path);
        if (!f) {
            std::cerr << "halhost: cannot open '" << path << "'\n";
            return 1;
        }
        rc = standin::run_script(f, path, std::cout, std::cerr);
    }
    standin::reset();
    return rc;
}
