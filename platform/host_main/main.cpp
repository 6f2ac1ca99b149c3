// halhost: loads module files into the stand-in platform and runs a script.
//   halhost [-m <module dir>] [<script> | -]
#include <cstring>
#include <fstream>
#include <iostream>

#include "script.hpp"
#include "standin/platform.hpp"

int main(int argc, char **argv) {
    std::string dir = DEFAULT_MODULE_DIR;
    if (const char *e = getenv("STANDIN_MODULE_DIR")) dir = e;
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
