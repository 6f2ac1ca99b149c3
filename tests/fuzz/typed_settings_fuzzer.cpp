// Fuzz target for the typed ini-file lookups: the input is the ini file;
// keys A and B are looked up in section S and anywhere, as every type. A
// lookup that succeeds must give a value of its table.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "typed_settings_lookup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int fd = memfd_create("typed_settings_fuzz", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    TypedSettingsLookup ini;
    if (ini.Open(path.c_str())) {
        for (const char *section : {static_cast<const char *>(nullptr), "S"}) {
            for (const char *tag : {"A", "B"}) {
                for (int num : {1, 2}) {
                    ZephJointType joint = ZEPH_LINEAR;
                    if (ini.Find(&joint, tag, section, num) == IniFile::ERR_NONE &&
                        joint != ZEPH_LINEAR && joint != ZEPH_ANGULAR)
                        __builtin_trap();
                    bool flag = false;
                    ini.Find(&flag, tag, section, num);
                    double units = 0;
                    if (ini.FindLinearUnits(&units, tag, section, num) == IniFile::ERR_NONE && units != 1.0 &&
                        units != 1 / 25.4)
                        __builtin_trap();
                    units = 0;
                    if (ini.FindAngularUnits(&units, tag, section, num) == IniFile::ERR_NONE && units != 1.0 &&
                        units != 0.9 && units != 3.14159265358979323846 / 180)
                        __builtin_trap();
                }
            }
        }
    }
    close(fd);
    return 0;
}
