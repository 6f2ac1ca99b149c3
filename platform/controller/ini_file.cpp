// Stand-in ini-file class.
#include "ini_file.hpp"

#include <cstring>
#include <fstream>

namespace {
// Drops spaces, tabs and carriage returns at both ends, so "  a = b\r" becomes "a = b"; a line of
// blanks alone gives the empty string.
std::string trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
} // namespace

// Close comes first, so a failed open leaves the object closed with no entries left from an
// earlier file.
bool IniFile::Open(const char *file) {
    Close();
    std::ifstream in(file);
    if (!in) return false;
    std::string section, raw;
    // The counter advances on every line read, skipped ones included, so each entry's line is its
    // 1-based line in the file.
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string s = trimmed(raw);
        if (s.empty() || s[0] == '#' || s[0] == ';') continue;
        if (s[0] == '[') {
            size_t close = s.find(']');
            // For "[ab]" the close is at 3 and the name is the two characters between; with no ']'
            // the rest of the line is taken.
            section = trimmed(s.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            sections_.push_back(section);
            continue;
        }
        size_t eq = s.find('=');
        if (eq == std::string::npos) continue;
        entries_.push_back({section, trimmed(s.substr(0, eq)), trimmed(s.substr(eq + 1)), line});
    }
    open_ = true;
    return true;
}

void IniFile::Close() {
    entries_.clear();
    sections_.clear();
    open_ = false;
}

// A null section searches every section; an empty one skips the known-section check and then
// matches only entries before the first header. num counts matches in file order, so a num below 1
// never matches.
IniFile::ErrorCode IniFile::lookup(const char *tag, const char *section, int num, const entry **found) const {
    if (!open_) return ERR_NOT_OPEN;
    if (section && *section) {
        bool known = false;
        for (const auto &s : sections_) known = known || s == section;
        if (!known) return ERR_SECTION_NOT_FOUND;
    }
    if (!tag) return ERR_TAG_NOT_FOUND;
    int seen = 0;
    for (const auto &e : entries_) {
        if (section && e.section != section) continue;
        if (e.key == tag && ++seen == num) {
            *found = &e;
            return ERR_NONE;
        }
    }
    return ERR_TAG_NOT_FOUND;
}

const char *IniFile::Find(const char *tag, const char *section, int num, int *lineNo) {
    const entry *e = nullptr;
    if (lookup(tag, section, num, &e) != ERR_NONE) return nullptr;
    if (lineNo) *lineNo = e->line;
    return e->value.c_str();
}

template <class T, class Pair>
IniFile::ErrorCode IniFile::find_word(T *result, const Pair *table, const char *tag, const char *section, int num,
                                      int *lineNo) const {
    const entry *e = nullptr;
    if (ErrorCode code = lookup(tag, section, num, &e); code != ERR_NONE) return code;
    // Stops at the first table entry whose text equals the value exactly.
    for (; table->pStr; ++table) {
        if (e->value == table->pStr) {
            *result = table->value;
            if (lineNo) *lineNo = e->line;
            return ERR_NONE;
        }
    }
    return ERR_CONVERSION;
}

IniFile::ErrorCode IniFile::Find(int *result, const StrIntPair *table, const char *tag, const char *section,
                                 int num, int *lineNo) {
    return find_word(result, table, tag, section, num, lineNo);
}

IniFile::ErrorCode IniFile::Find(double *result, const StrDoublePair *table, const char *tag, const char *section,
                                 int num, int *lineNo) {
    return find_word(result, table, tag, section, num, lineNo);
}
