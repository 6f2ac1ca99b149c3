// Legacy logic: each instance combines up to 16 inputs into AND, OR and XOR
// outputs, chosen by its personality word: bits 0-7 the number of inputs,
// 0x100 make "and", 0x200 make "or", 0x400 make "xor".
#include "frame/legacy.hpp"

namespace {

struct logic {
    frame::legacy::link link;
    int32_t personality;
    bit_in in[16];
    bit_out and_out;
    bit_out or_out;
    bit_out xor_out;
};
static_assert(!bit_in::accessor, "a legacy module uses the classic model");

// Inputs beyond the 16 slots of the record are not made.
int input_count(int32_t personality) {
    int n = personality & 0xff;
    return n > 16 ? 16 : n;
}

void update(void *arg, long) {
    logic &ip = *static_cast<logic *>(arg);
    bool a = true, o = false, x = false;
    int n = input_count(ip.personality);
    for (int i = 0; i < n; ++i) {
        bool b = ip.in[i].get();
        a = a && b;
        o = o || b;
        if (b) x = !x;
    }
    if (ip.personality & 0x100) ip.and_out.set(a);
    if (ip.personality & 0x200) ip.or_out.set(o);
    if (ip.personality & 0x400) ip.xor_out.set(x);
}

int export_logic(const char *prefix, int, int personality) {
    logic *ip = frame::legacy::alloc<logic>();
    if (!ip) return -12;
    ip->personality = personality;
    int n = personality & 0xff;
    if (n > 16) {
        rtapi_print_msg(RTAPI_MSG_ERR, "LOGIC: ERROR: %s: %d inputs asked, limited to 16\n", prefix, n);
    }
    for (int i = 0; i < input_count(personality); ++i)
        if (int r = frame::legacy::pin(ip->in[i], "%s.in-%02d", prefix, i)) return r;
    if (personality & 0x100)
        if (int r = frame::legacy::pin(ip->and_out, "%s.and", prefix)) return r;
    if (personality & 0x200)
        if (int r = frame::legacy::pin(ip->or_out, "%s.or", prefix)) return r;
    if (personality & 0x400)
        if (int r = frame::legacy::pin(ip->xor_out, "%s.xor", prefix)) return r;
    if (int r = frame::legacy::export_funct(prefix, update, ip, frame::no_fp)) return r;
    frame::legacy::append(&ip->link);
    return 0;
}

int personality[16];

} // namespace

FRAME_LEGACY_COUNT_NAMES_VARS("logic")
FRAME_MODULE_PARAM(personality, "1-16i", "personality of each logic")
FRAME_LEGACY_COUNT_NAMES("logic", personality, export_logic)
