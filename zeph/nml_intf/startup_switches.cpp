// The start-up switch parser.
#include "startup_switches.hpp"

#include <cstdio>
#include <cstring>

#include "controller_config.h"
#include "frame/platform_api.h"
#include "message_passing.hpp"

namespace {
constexpr int ini_path_size = 255;
constexpr int host_line_size = 80;

// Makes `host` the remote host, reached under the name "localhost".
void use_remote_host(const char *host) {
    nmlSetHostAlias(host, "localhost");
    nmlForceRemoteConnection();
}

// Asks for the host name and reads one line. The name ends at the first line
// feed, carriage return or blank; the buffer starts zeroed so the scan never
// runs past what was read.
bool query_host() {
    std::fputs("Zeph Host?", stdout);
    std::fflush(stdout);
    char host[host_line_size] = {};
    if (!std::fgets(host, sizeof host, stdin)) return false;
    for (char *p = host; *p; ++p) {
        if (*p == '\n' || *p == '\r' || *p == ' ') {
            *p = '\0';
            break;
        }
    }
    use_remote_host(host);
    return true;
}
} // namespace

int zephGetArgs(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-ini")) {
            if (i + 1 >= argc) return -1;
            const char *path = argv[i + 1];
            if (std::strlen(path) > ini_path_size - 1) {
                std::fprintf(stderr, "ini file name too long (max %d):\n", ini_path_size);
                std::fprintf(stderr, "    %s\n", path);
                return -1;
            }
            rtapi_snprintf(zeph_inifile, ini_path_size, "%s", path);
            ++i;
        } else if (!std::strcmp(argv[i], "-rcsdebug")) {
            set_rcs_print_flag(-1);
            max_rcs_errors_to_print = -1;
        } else if (!std::strcmp(argv[i], "-queryhost")) {
            if (!query_host()) return -1;
        } else if (!std::strcmp(argv[i], "-host")) {
            if (i + 1 >= argc) return -1;
            use_remote_host(argv[i + 1]);
            ++i;
        }
    }
    return 0;
}
