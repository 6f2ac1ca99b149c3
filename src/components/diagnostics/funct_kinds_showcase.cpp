// Funct kinds showcase: one funct of each kind. The legacy funct does
// nothing, the thread funct only reads its period, and the user funct, called
// on request, prints the arguments it was called with and returns their
// number.
#include "frame/legacy.hpp"

namespace {

void legacy_funct(void *, long) {}

int thread_funct(void *, const funct_args *fa) {
    (void)frame::funct_args_period(fa);
    return 0;
}

int user_funct(const funct_args *fa) {
    const int argc = frame::funct_args_argc(fa);
    char *const *argv = frame::funct_args_argv(fa);
    rtapi_print_msg(RTAPI_MSG_INFO, "%s: userfunct '%s' called, arg='%s' argc=%d\n", frame::component_name,
                    frame::funct_args_funct_name(fa), static_cast<const char *>(frame::funct_args_user_arg(fa)), argc);
    for (int i = 0; i < argc; ++i) rtapi_print_msg(RTAPI_MSG_INFO, "    argv[%d] = \"%s\"\n", i, argv[i]);
    return argc;
}

// Exports a thread or user funct (filled in `rec`) owned by the component.
int export_extended(funct_export_record rec, const char *arg, const char *fmt) {
    rec.arg = const_cast<char *>(arg);
    rec.uses_fp = 0;
    rec.reentrant = 0;
    rec.owner_id = frame::component_id;
    return hal_export_xfunctf(&rec, fmt, frame::component_name);
}

int app_main() {
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) return -1;
    if (hal_export_funct("funct_kinds_showcase.legacy-funct", legacy_funct, const_cast<char *>("l-instance-data"), 0,
                         0, frame::component_id) != 0)
        return -1;
    funct_export_record thread{};
    thread.type = FS_XTHREADFUNC;
    thread.funct.thread = thread_funct;
    if (export_extended(thread, "x-instance-data", "%s.xthread-funct") != 0) return -1;
    funct_export_record user{};
    user.type = FS_USERLAND;
    user.funct.user = user_funct;
    if (export_extended(user, "u-instance-data", "%s.demo-funct") != 0) return -1;
    halg_ready(1, frame::component_id);
    return 0;
}

} // namespace

FRAME_MODINFO(description, "demo component for extended funct API")
FRAME_MODINFO(license, "GPL")
FRAME_HANDWRITTEN_MODULE(app_main, frame::app_exit)
