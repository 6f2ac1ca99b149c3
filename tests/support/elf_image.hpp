// A small ELF file of class 1 (32-bit) or 2 (64-bit), little-endian, made in
// memory: the ELF header, the given sections' bytes, the section-name section
// and the section table (a null section, the given sections, the name section
// last). The setters spoil single fields for tests of damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct elf_image {
    int elf_class;
    std::string bytes;
    size_t table = 0, count = 0;

    bool wide() const { return elf_class == 2; }
    size_t entry_size() const { return wide() ? 64 : 40; }
    size_t field() const { return wide() ? 8 : 4; }
    void put(size_t at, size_t width, uint64_t v) {
        for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    }
    size_t entry(size_t i) const { return table + i * entry_size(); }
    void set_name(size_t i, uint64_t v) { put(entry(i), 4, v); }
    void set_offset(size_t i, uint64_t v) { put(entry(i) + (wide() ? 24 : 16), field(), v); }
    void set_size(size_t i, uint64_t v) { put(entry(i) + (wide() ? 32 : 20), field(), v); }
    void set_table(uint64_t v) { put(wide() ? 40 : 32, field(), v); }
    void set_count(uint64_t v) { put(wide() ? 60 : 48, 2, v); }
    void set_names_index(uint64_t v) { put(wide() ? 62 : 50, 2, v); }

    elf_image(int cls, const std::vector<std::pair<std::string, std::string>> &sections) : elf_class(cls) {
        bytes.assign(wide() ? 64 : 52, '\0');
        bytes.replace(0, 4, "\x7f" "ELF");
        bytes[4] = static_cast<char>(cls);
        bytes[5] = 1;
        std::string names(1, '\0');
        std::vector<uint64_t> name_at{0}, off{0}, size{0};
        for (const auto &[name, content] : sections) {
            name_at.push_back(names.size());
            names += name + '\0';
            off.push_back(bytes.size());
            size.push_back(content.size());
            bytes += content;
        }
        name_at.push_back(names.size());
        names += std::string(".shstrtab") + '\0';
        off.push_back(bytes.size());
        size.push_back(names.size());
        bytes += names;
        bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
        table = bytes.size();
        count = off.size();
        bytes.resize(table + count * entry_size(), '\0');
        for (size_t i = 0; i < count; ++i) {
            set_name(i, name_at[i]);
            set_offset(i, off[i]);
            set_size(i, size[i]);
        }
        set_table(table);
        set_count(count);
        set_names_index(count - 1);
    }
};

} // namespace testing_support
