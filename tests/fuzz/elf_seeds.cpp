// Writes the small seed files of the ELF and tag fuzz target:
//   elf_seeds <output dir> <module file>...
// Made images of both ELF classes with the tags of a classic and of an
// accessor build, and a cut of each module file that keeps its section table
// and section names but only the bytes of the sections the reader looks at.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "elf_image.hpp"

using testing_support::elf_image;

namespace {

const std::string exports("rtapi_app_main\0\0\0rtapi_app_exit\0\0\0rtapi_fs_read\0\0\0rtapi_fs_write", 62);
const std::string classic_tags("HAL=1\0", 6);
const std::string accessor_tags("HAL=1\0\0\0HAL=HC_SMP_SAFE\0", 24);

uint64_t le(const std::string &f, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(f.at(at + i));
    return v;
}

// The module file rebuilt with every section named as before, the section
// contents emptied except those of ".rtapi_export" and ".rtapi_tags".
std::string cut(const std::string &f) {
    const int cls = f.at(4);
    const bool wide = cls == 2;
    const uint64_t table = le(f, wide ? 40 : 32, wide ? 8 : 4);
    const unsigned count = static_cast<unsigned>(le(f, wide ? 60 : 48, 2));
    const unsigned names_index = static_cast<unsigned>(le(f, wide ? 62 : 50, 2));
    const size_t entry = wide ? 64 : 40, field = wide ? 8 : 4, off_at = wide ? 24 : 16, size_at = wide ? 32 : 20;
    auto section = [&](unsigned i, uint64_t &off, uint64_t &size) {
        const size_t e = table + i * entry;
        off = le(f, e + off_at, static_cast<int>(field));
        size = le(f, e + size_at, static_cast<int>(field));
        return le(f, e, 4);
    };
    uint64_t names_off, names_size;
    section(names_index, names_off, names_size);
    std::vector<std::pair<std::string, std::string>> kept;
    for (unsigned i = 1; i < count; ++i) {
        if (i == names_index) continue;
        uint64_t off, size;
        const std::string name(f.c_str() + names_off + section(i, off, size));
        const bool wanted = name == ".rtapi_export" || name == ".rtapi_tags";
        kept.emplace_back(name, wanted ? f.substr(off, size) : std::string());
    }
    return elf_image(cls, kept).bytes;
}

bool write(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: elf_seeds <output dir> <module file>...\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    for (int cls : {1, 2}) {
        const std::string c = std::to_string(cls == 1 ? 32 : 64);
        ok &= write(dir + "/made_elf" + c + "_classic", elf_image(cls, {{".rtapi_export", exports}, {".rtapi_tags", classic_tags}}).bytes);
        ok &= write(dir + "/made_elf" + c + "_accessor", elf_image(cls, {{".rtapi_export", exports}, {".rtapi_tags", accessor_tags}}).bytes);
    }
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char *base = strrchr(argv[i], '/');
        try {
            ok &= write(dir + "/cut_" + std::to_string(i - 1) + "_" + (base ? base + 1 : argv[i]), cut(f));
        } catch (const std::exception &e) {
            fprintf(stderr, "elf_seeds: %s: %s\n", argv[i], e.what());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
