// Typed ini-file lookups through word tables.
#include "typed_settings_lookup.hpp"

// Each table ends with a {nullptr, 0} entry; a new word goes before it.
const IniFile::StrIntPair TypedSettingsLookup::jointTypeMap[] = {
    {"LINEAR", ZEPH_LINEAR},
    {"ANGULAR", ZEPH_ANGULAR},
    {nullptr, 0},
};

const IniFile::StrIntPair TypedSettingsLookup::boolMap[] = {
    {"TRUE", 1}, {"YES", 1}, {"1", 1}, {"FALSE", 0}, {"NO", 0}, {"0", 0}, {nullptr, 0},
};

// 1/25.4 is computed in double at compile time; the tests expect 0.03937007874015748 exactly.
const IniFile::StrDoublePair TypedSettingsLookup::linearUnitsMap[] = {
    {"mm", 1.0},
    {"metric", 1.0},
    {"in", 1 / 25.4},
    {"inch", 1 / 25.4},
    {"imperial", 1 / 25.4},
    {nullptr, 0},
};

const IniFile::StrDoublePair TypedSettingsLookup::angularUnitsMap[] = {
    {"deg", 1.0},
    {"degree", 1.0},
    {"grad", 0.9},
    {"gon", 0.9},
    {"rad", 3.14159265358979323846 / 180},
    {"radian", 3.14159265358979323846 / 180},
    {nullptr, 0},
};

// The table value goes into a local int first, so *result is written only on ERR_NONE, and only
// the table's values, 1 or 2, are cast to the enum.
IniFile::ErrorCode TypedSettingsLookup::Find(ZephJointType *result, const char *tag, const char *section,
                                             int num) {
    int value = 0;
    ErrorCode code = IniFile::Find(&value, jointTypeMap, tag, section, num, nullptr);
    if (code == ERR_NONE) *result = static_cast<ZephJointType>(value);
    return code;
}

IniFile::ErrorCode TypedSettingsLookup::Find(bool *result, const char *tag, const char *section, int num) {
    int value = 0;
    ErrorCode code = IniFile::Find(&value, boolMap, tag, section, num, nullptr);
    // The table's 1 and 0 become true and false.
    if (code == ERR_NONE) *result = value != 0;
    return code;
}

// The factor is written straight into *result; the tests expect it unchanged on any failure, which
// rests on IniFile::Find.
IniFile::ErrorCode TypedSettingsLookup::FindLinearUnits(ZephLinearUnits *result, const char *tag,
                                                        const char *section, int num) {
    return IniFile::Find(result, linearUnitsMap, tag, section, num, nullptr);
}

IniFile::ErrorCode TypedSettingsLookup::FindAngularUnits(ZephAngularUnits *result, const char *tag,
                                                         const char *section, int num) {
    return IniFile::Find(result, angularUnitsMap, tag, section, num, nullptr);
}
