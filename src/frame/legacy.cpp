// The legacy single-instance and count/names frames.
#include "frame/legacy.hpp"

namespace frame::legacy {

namespace {
// Head and tail of the list that append builds; both start null, so the first append sets both.
link *first_instance;
link *last_instance;
} // namespace

// Links rec after the current tail, so the list keeps the order of the calls.
void append(link *rec) {
    if (last_instance) last_instance->next = rec;
    last_instance = rec;
    if (!first_instance) first_instance = rec;
}

int init(const char *name) { return hal_xinit(TYPE_RT, 0, 0, nullptr, nullptr, name); }

// Uses component_id, so init must have stored it before any pin is made.
int pin(int type, int dir, void *field, const char *fmt, const char *prefix, int index) {
    return new_classic_pin(type, dir, field, component_id, fmt, prefix, index);
}

// Only the four 32-bit-or-smaller types are handled; any other type code registers nothing and
// gives -22.
int param(int type, int dir, void *var, const char *fmt, const char *prefix) {
    switch (type) {
    case HAL_BIT: return hal_param_bit_newf(dir, static_cast<hal_bit_t *>(var), component_id, fmt, prefix);
    case HAL_FLOAT: return hal_param_float_newf(dir, static_cast<hal_float_t *>(var), component_id, fmt, prefix);
    case HAL_S32: return hal_param_s32_newf(dir, static_cast<hal_s32_t *>(var), component_id, fmt, prefix);
    case HAL_U32: return hal_param_u32_newf(dir, static_cast<hal_u32_t *>(var), component_id, fmt, prefix);
    }
    return -22;
}

int export_funct(const char *prefix, hal_legacy_funct_t fn, void *rec, int fp) {
    // The prefix is copied into 42 bytes, so a funct name of more than 41 characters is cut short.
    char buf[42];
    rtapi_snprintf(buf, sizeof buf, "%s", prefix);
    return hal_export_funct(buf, fn, rec, fp, 0, component_id);
}

int single_instance_main(int (*export_fn)(const char *prefix, int extra)) {
    component_id = init(component_name);
    if (component_id < 0) return component_id;
    int r = export_fn(component_name, 0);
    // Any non-zero result from export_fn unregisters the component; only 0 marks it ready.
    if (r != 0) halg_exit(1, component_id);
    else halg_ready(1, component_id);
    return r;
}

int count_names_main(const char *hyphenated, int &count, char **names, const int *personality,
                     int (*export_fn)(const char *prefix, int extra, int personality)) {
    component_id = init(component_name);
    if (component_id < 0) return component_id;
    if (count != 0 && names[0]) {
        rtapi_print_msg(RTAPI_MSG_ERR, "count= and names= are mutually exclusive\n");
        // Leave nothing registered behind a refused load.
        halg_exit(1, component_id);
        return -22;
    }
    // Neither count= nor names= given means one instance, named "<hyphenated>.0".
    if (count == 0 && !names[0]) count = 1;
    int r = 0;
    if (count != 0) {
        for (int i = 0; i < count; ++i) {
            char buf[42];
            rtapi_snprintf(buf, sizeof buf, "%s.%d", hyphenated, i);
            // Personalities repeat every 16 instances: with count=20, instance 17 gets
            // personality[1].
            r = export_fn(buf, i, personality ? personality[i % 16] : 0);
            if (r != 0) break;
        }
    } else {
        // Names end at the first null entry or after 16, whichever comes first.
        for (int i = 0; i < 16 && names[i]; ++i) {
            r = export_fn(names[i], i, personality ? personality[i % 16] : 0);
            if (r != 0) break;
        }
    }
    if (r != 0) halg_exit(1, component_id);
    else halg_ready(1, component_id);
    return r;
}

// Unlike count_names_main, a refusal here leaves the component registered; the caller decides what
// follows.
int channel_count(int &num_chan, char *const *names, int max_names, int &count, const char *bad_count) {
    if (num_chan != 0 && names[0]) {
        rtapi_print_msg(RTAPI_MSG_ERR, "num_chan= and names= are mutually exclusive\n");
        return -22;
    }
    if (num_chan == 0 && !names[0]) num_chan = 1;
    if (num_chan != 0) {
        count = num_chan;
    } else {
        count = 0;
        while (count < max_names && names[count]) ++count;
    }
    // A count outside 1..max_names prints bad_count with the count as its argument.
    if (count < 1 || count > max_names) {
        rtapi_print_msg(RTAPI_MSG_ERR, bad_count, count);
        return -1;
    }
    return 0;
}

const char *channel_name(char (&buf)[42], const char *prefix, int num_chan, char *const *names, int i) {
    // In names mode the caller's text is returned itself; otherwise the result lives in buf.
    if (num_chan == 0) return names[i];
    rtapi_snprintf(buf, sizeof buf, "%s.%d", prefix, i);
    return buf;
}

} // namespace frame::legacy
