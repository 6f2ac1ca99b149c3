// Message printer: logs the instance argument selected by message-num when
// trigger changes to the level of edge, or on a rising edge of force while
// trigger is at that level. The text is printed as data, never as a format.
#include "frame/module_file.hpp"

namespace {

struct message {
    bit_in trigger;
    bit_in force;
    bit_io edge;
    s32_in message_num;
    bool last_trigger;
    bool last_force;
    bool last_edge;
    frame::locals local;
};

void update(message &ip, long) {
    bool print = false;
    bool edge = ip.edge.get();
    if (edge != ip.last_edge) {
        ip.last_edge = edge;
        ip.last_trigger = !edge; // a new edge setting is not a trigger edge by itself
    }
    bool force = ip.force.get();
    bool trigger = ip.trigger.get();
    if (force != ip.last_force) {
        ip.last_force = force;
        if (force && trigger == edge) print = true;
    }
    if (trigger != ip.last_trigger) {
        ip.last_trigger = trigger;
        if (trigger == edge) print = true;
    }
    int32_t n = ip.message_num.get();
    if (print && n >= 0 && n < ip.local.argc)
        rtapi_print_msg(RTAPI_MSG_ERR, frame::accessor_build ? "%s\n" : "%s", ip.local.argv[n]);
}

void init(message &ip) {
    ip.last_trigger = false;
    ip.last_force = true;
    ip.last_edge = true;
}

// Logs the arguments the instance was asked with, then its copy of them.
int setup(message &ip, const char *, int, char *const *argv) {
    for (int i = 0; i < ip.local.argc; ++i) rtapi_print_msg(RTAPI_MSG_ERR, "%s", argv[i]);
    for (int i = 0; i < ip.local.argc; ++i) rtapi_print_msg(RTAPI_MSG_ERR, "%s", ip.local.argv[i]);
    return 0;
}

constexpr auto block = frame::block<message>(
    frame::pins(frame::pin<&message::trigger>("%s.trigger", 0),
                frame::pin<&message::force>("%s.force", 0),
                frame::pin<&message::edge>("%s.edge", 1),
                frame::pin<&message::message_num>("%s.message-num", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::no_fp)))
    .with_init(init)
    .with_setup(setup);

} // namespace

FRAME_MODULE(block)
