// Typed lookups over the controller's ini-file class: joint types, booleans,
// and linear and angular unit factors, each read as a word of the file and
// turned into its value through a fixed table.
#pragma once

#include "ini_file.hpp"

enum ZephJointType { ZEPH_LINEAR = 1, ZEPH_ANGULAR = 2 };

// Unit factors: mm and degrees are 1.0.
typedef double ZephLinearUnits;
typedef double ZephAngularUnits;

class TypedSettingsLookup : public IniFile {
  public:
    using IniFile::Find;

    // "LINEAR" or "ANGULAR".
    ErrorCode Find(ZephJointType *result, const char *tag, const char *section = nullptr, int num = 1);
    // "TRUE", "YES", "1" or "FALSE", "NO", "0"; *result is set only on ERR_NONE.
    ErrorCode Find(bool *result, const char *tag, const char *section = nullptr, int num = 1);
    // "mm", "metric" (1.0) or "in", "inch", "imperial" (1/25.4).
    ErrorCode FindLinearUnits(ZephLinearUnits *result, const char *tag, const char *section = nullptr,
                              int num = 1);
    // "deg", "degree" (1.0), "grad", "gon" (0.9) or "rad", "radian" (pi/180).
    ErrorCode FindAngularUnits(ZephAngularUnits *result, const char *tag, const char *section = nullptr,
                               int num = 1);

  private:
    static const StrIntPair jointTypeMap[];
    static const StrIntPair boolMap[];
    static const StrDoublePair linearUnitsMap[];
    static const StrDoublePair angularUnitsMap[];
};
