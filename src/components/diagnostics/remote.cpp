// Remote component: registers with the remote kind, publishes two float pins
// for a peer outside the real-time side, and exports an empty funct.
#include "frame/legacy.hpp"

namespace {

// One instance's record; link is handed to frame::legacy::append only after both pins and the
// funct are exported.
struct remote {
    frame::legacy::link link;
    float_in to_remote;
    float_in from_remote;
};

void update(void *, long) {}

int export_instance(const char *prefix, int) {
    using frame::legacy::pin;
    remote *ip = frame::legacy::alloc<remote>();
    if (!ip) return -12;
    // The first non-zero code from a pin or funct export ends the export and is passed up
    // unchanged to app_main.
    if (int r = pin(ip->to_remote, "%s.to-remote", prefix)) return r;
    if (int r = pin(ip->from_remote, "%s.from-remote", prefix)) return r;
    if (int r = frame::legacy::export_funct(prefix, update, ip, frame::uses_fp)) return r;
    frame::legacy::append(&ip->link);
    return 0;
}

int app_main() {
    const char *name = frame::component_name;
    // Registers as TYPE_REMOTE rather than through frame::legacy::init; a negative id is the error
    // code and stops the load.
    frame::component_id = hal_xinit(TYPE_REMOTE, 0, 0, nullptr, nullptr, name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "%s: ERROR: hal_init_remote() failed: %d\n", name, frame::component_id);
        return -1;
    }
    // The single instance takes the component's name as prefix, giving pins name.to-remote and
    // name.from-remote.
    if (int r = export_instance(name, 0)) {
        rtapi_print_msg(RTAPI_MSG_ERR, "%s: ERROR: export(%s) failed: %d\n", name, name, r);
        return -1;
    }
    // The component is marked ready only once the instance is fully exported.
    halg_ready(1, frame::component_id);
    rtapi_print_msg(RTAPI_MSG_DBG, "%s:  component initialized\n", name);
    return 0;
}

} // namespace

FRAME_HANDWRITTEN_MODULE(app_main, frame::app_exit)
