// The interpreter state tag.
#include "gcode_context_stamp.hpp"

#include <cstring>
#include <stdexcept>

static_assert(sizeof(state_tag_t) == 56, "the plain record is 5 floats, 8 ints and one flag word");

StateTag::StateTag() {
    const uint32_t all_ones = 0xffffffffu;
    for (float &f : fields_float) std::memcpy(&f, &all_ones, sizeof f);
    for (int32_t &v : fields) v = -1;
    packed_flags = 0;
}

StateTag::StateTag(const state_tag_t &basetag) : state_tag_t(basetag), flags(basetag.packed_flags) {}

int StateTag::is_valid() const {
    if (!(fields[GM_FIELD_LINE_NUMBER] > 1)) return 0;
    if (!(fields[GM_FIELD_ORIGIN] >= 540)) return 0;
    if (!(fields[GM_FIELD_PLANE] >= 170)) return 0;
    return 1;
}

state_tag_t StateTag::get_state_tag() const {
    // Checked here rather than left to a conversion through unsigned long:
    // on a 64-bit host that conversion does not fail, and narrowing its
    // result would drop the high flags silently.
    if ((flags >> 32).any()) throw std::overflow_error("state tag flags above bit 31 do not fit the record");
    state_tag_t out;
    std::memcpy(out.fields_float, fields_float, sizeof out.fields_float);
    std::memcpy(out.fields, fields, sizeof out.fields);
    out.packed_flags = static_cast<uint32_t>(flags.to_ullong());
    return out;
}
