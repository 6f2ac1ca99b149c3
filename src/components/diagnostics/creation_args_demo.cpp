// Creation-arguments demonstration: shows what a component receives when it
// is loaded and when an instance is made. Module parameters (answer, text)
// are published on two component pins; instance parameters (repeat, prefix)
// on each instance's pins; options given with the instance request (-f/--file,
// --all, --help, --verbose) are parsed and logged. Each instance's funct copies
// in to out unchanged and counts its calls in iter.
#include <cstring>
#include <getopt.h>

#include "frame/legacy.hpp"

namespace {

int answer = 42;
char *text = const_cast<char *>("abcdef");
int repeat = 1;
char *prefix = const_cast<char *>("bar");

// An unset string parameter reads as empty.
const char *text_of(const char *s) { return s ? s : ""; }

struct component_pins {
    s32_out answer_value;
    s32_out text_len;
};

struct instance {
    float_out out;
    float_in in;
    hal_s32_t iter; // read-only parameter
    s32_out repeat_value;
    s32_out prefix_len;
};
static_assert(!float_out::accessor, "a classic-model module");

template <class P> int make_pin(P &field, int owner, const char *fmt, const char *name) {
    return frame::new_classic_pin(P::type_code, P::dir, &field, owner, fmt, name, -1);
}

void log_parms(int level, const char *func, const char *topic) {
    hal_print_loc(level, func, __LINE__, topic, "instance parms: repeat=%d prefix='%s'", repeat, text_of(prefix));
    hal_print_loc(level, func, __LINE__, topic, "module parms: answer=%d text='%s'", answer, text_of(text));
}

int funct(void *arg, const funct_args *) {
    instance &ip = *static_cast<instance *>(arg);
    // The stored value moves as it is, negative zero and NaN payloads included.
    const hal_float_t v = *static_cast<volatile hal_float_t *>(ip.in.cell);
    *static_cast<volatile hal_float_t *>(ip.out.cell) = v;
    ip.iter = frame::wrapping_add<hal_s32_t>(ip.iter, 1);
    return 0;
}

// The options that follow the instance name.
void parse_options(const char *name, int argc, char *const *argv) {
    int do_all = 0, do_help = 0, do_verbose = 0;
    char myfile[4096] = "";
    static const struct option longopts[] = {
        {"all", no_argument, nullptr, 'A'},
        {"file", required_argument, nullptr, 'f'},
        {"help", no_argument, nullptr, 'H'},
        {"verbose", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    // Parsing starts at argv[2]: the vector is taken from argv[1] on, and
    // optind 0 makes getopt start afresh at its second element.
    optind = 0;
    int c;
    while (argc > 1 && (c = getopt_long(argc - 1, argv + 1, ":f:", longopts, nullptr)) != -1) {
        switch (c) {
        case 'A': do_all = 1; break;
        case 'H': do_help = 1; break;
        case 'V': do_verbose = 1; break;
        case 'f': rtapi_snprintf(myfile, sizeof myfile, "%s", optarg); break;
        case ':':
            hal_print_loc(RTAPI_MSG_ERR, "instantiate", __LINE__, "HAL error:", "%s: option `-%c' requires an argument\n",
                          name, optopt);
            break;
        default:
            hal_print_loc(RTAPI_MSG_ERR, "instantiate", __LINE__, "HAL error:", "%s: option `-%c' is invalid, ignored",
                          name, optopt);
            break;
        }
    }
    hal_print_loc(RTAPI_MSG_INFO, "instantiate", __LINE__, "HAL info:", "do_all=%d do_help=%d do_verbose=%d myfile=%s",
                  do_all, do_help, do_verbose, myfile);
}

int instantiate(const int argc, char *const *argv) {
    const char *name = argv[1];
    void *mem = nullptr;
    const int inst_id = halg_inst_create(1, name, frame::component_id, sizeof(instance), &mem);
    if (inst_id < 0) return -1;
    instance &ip = *static_cast<instance *>(mem);
    hal_print_loc(RTAPI_MSG_INFO, "instantiate", __LINE__, "HAL info:", "inst=%s argc=%d\n", name, argc);
    log_parms(RTAPI_MSG_INFO, "instantiate", "HAL info:");
    parse_options(name, argc, argv);

    if (make_pin(ip.out, inst_id, "%s.out", name) != 0 || make_pin(ip.in, inst_id, "%s.in", name) != 0 ||
        hal_param_s32_newf(HAL_RO, &ip.iter, inst_id, "%s.iter", name) != 0 ||
        make_pin(ip.repeat_value, inst_id, "%s.repeat_value", name) != 0 ||
        make_pin(ip.prefix_len, inst_id, "%s.prefix_len", name) != 0)
        return -1;

    funct_export_record rec{};
    rec.type = FS_XTHREADFUNC;
    rec.funct.thread = funct;
    rec.arg = &ip;
    rec.uses_fp = 1;
    rec.reentrant = 0;
    rec.owner_id = inst_id;
    const int r = hal_export_xfunctf(&rec, "%s.funct", name);
    if (r == 0) {
        ip.repeat_value.set(repeat);
        ip.prefix_len.set(static_cast<hal_s32_t>(strlen(text_of(prefix))));
    }
    return r;
}

int remove(const char *name, void *inst, const int size) {
    hal_print_loc(RTAPI_MSG_ERR, "delete", __LINE__, "HAL error:", "inst=%s size=%d %p\n", name, size, inst);
    log_parms(RTAPI_MSG_ERR, "delete", "HAL error:");
    return 0;
}

int app_main() {
    log_parms(RTAPI_MSG_ERR, "rtapi_app_main", "HAL error:");
    frame::component_id = hal_xinit(TYPE_RT, 0, 0, instantiate, remove, frame::component_name);
    if (frame::component_id < 0) return frame::component_id;
    auto *pins = static_cast<component_pins *>(halg_malloc(1, sizeof(component_pins)));
    if (!pins) return -1;
    if (make_pin(pins->answer_value, frame::component_id, "%s.answer_value", frame::component_name) != 0 ||
        make_pin(pins->text_len, frame::component_id, "%s.text_len", frame::component_name) != 0)
        return -1;
    pins->answer_value.set(answer);
    pins->text_len.set(static_cast<hal_s32_t>(strlen(text_of(text))));
    halg_ready(1, frame::component_id);
    return 0;
}

} // namespace

FRAME_MODINFO(description, "test component for HAL instantiation API")
FRAME_MODINFO(license, "GPL")
FRAME_MODULE_PARAM(answer, "i", "a module-level int parameter")
FRAME_MODULE_PARAM(text, "s", "a module-level string parameter")
FRAME_INSTANCE_PARAM(repeat, repeat, "i", "a counter passed as instance parameter")
FRAME_INSTANCE_PARAM(prefix, prefix, "s", "an instance string parameter")
FRAME_HANDWRITTEN_MODULE(app_main, frame::app_exit)
FRAME_TAGS_CLASSIC()
