// The tag of the interpreter's modal state that travels with a motion
// command: five float fields, eight integer fields and flag bits. The plain
// record carries 32 flags; the class keeps 64 and refuses to pack a flag it
// cannot carry.
#pragma once

#include <bitset>
#include <cstdint>

enum StateField {
    GM_FIELD_LINE_NUMBER = 0,
    GM_FIELD_G_MODE_0 = 1,
    GM_FIELD_CUTTER_COMP = 2,
    GM_FIELD_MOTION_MODE = 3,
    GM_FIELD_PLANE = 4,
    GM_FIELD_M_MODES_4 = 5,
    GM_FIELD_ORIGIN = 6,
    GM_FIELD_TOOLCHANGE = 7,
    GM_FIELD_MAX_FIELDS = 8,
};

// The plain record for transport.
struct state_tag_t {
    float fields_float[5];
    int32_t fields[GM_FIELD_MAX_FIELDS];
    uint32_t packed_flags;
};

class StateTag : public state_tag_t {
  public:
    // Float fields with all bits set, integer fields -1, no flags.
    StateTag();
    // The fields and packed_flags of basetag; flags 0 .. 31 from packed_flags.
    StateTag(const state_tag_t &basetag);

    // 1 when the line number is at least 2, the origin at least 540 and the
    // plane at least 170, else 0.
    int is_valid() const;
    // The plain record, its packed_flags taken from `flags`. Throws
    // std::overflow_error, leaving the tag as it is, while a flag above bit
    // 31 is set.
    state_tag_t get_state_tag() const;

    std::bitset<64> flags;
};
