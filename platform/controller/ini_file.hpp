// Stand-in for the controller's ini-file class. It reads a whole file at
// Open into (section, key, value, line) entries; lookups find the num'th
// entry of a key, counting from 1, in a section (or in any section when the
// section is null). Table lookups match the value's word exactly, case
// included.
//
// File format: "[section]" lines, "key = value" lines, blank lines, and
// comment lines starting with '#' or ';'. Blanks around keys and values are
// dropped; keys before the first section belong to no section ("").
#pragma once

#include <string>
#include <vector>

class IniFile {
  public:
    enum ErrorCode {
        ERR_NONE = 0,
        ERR_NOT_OPEN = 1,
        ERR_SECTION_NOT_FOUND = 2,
        ERR_TAG_NOT_FOUND = 4,
        ERR_CONVERSION = 8,
        ERR_LIMITS = 16,
        ERR_OVER_EXTENDED = 32,
    };

    // Table entries; a table ends with an entry whose pStr is null.
    struct StrIntPair {
        const char *pStr;
        int value;
    };
    struct StrDoublePair {
        const char *pStr;
        double value;
    };

    bool Open(const char *file);
    void Close();
    bool IsOpen() const { return open_; }

    // The value text of the num'th `tag` in `section`, or null when there is
    // none. The text lives until the file is closed or opened again.
    const char *Find(const char *tag, const char *section = nullptr, int num = 1, int *lineNo = nullptr);

  protected:
    // Looks the value's word up in `table` and, on ERR_NONE, stores the
    // matching entry's value in *result. A word not in the table gives
    // ERR_CONVERSION; *result is left alone on every failure.
    ErrorCode Find(int *result, const StrIntPair *table, const char *tag, const char *section, int num,
                   int *lineNo);
    ErrorCode Find(double *result, const StrDoublePair *table, const char *tag, const char *section, int num,
                   int *lineNo);

  private:
    struct entry {
        std::string section, key, value;
        int line;
    };
    ErrorCode lookup(const char *tag, const char *section, int num, const entry **found) const;
    template <class T, class Pair>
    ErrorCode find_word(T *result, const Pair *table, const char *tag, const char *section, int num,
                        int *lineNo) const;

    std::vector<entry> entries_;
    std::vector<std::string> sections_;
    bool open_ = false;
};
