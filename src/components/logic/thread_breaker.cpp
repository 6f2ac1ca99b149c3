// Thread breaker: on every call, each true input stops all real-time threads,
// sets stopped and logs an error naming the funct, the thread and the input.
#include "frame/module_file.hpp"

namespace {

struct thread_breaker {
    bit_in in[16];
    bit_out stopped;
    frame::locals_pincount local;
};

void update(thread_breaker &ip, long, const funct_args *fa) {
    for (int i = 0; i < ip.local.pincount; ++i) {
        if (!ip.in[i].get()) continue;
        hal_stop_threads();
        ip.stopped.set(true);
        rtapi_print_msg(RTAPI_MSG_ERR, "thread_breaker %s on %s: pin 'in%d' became true",
                        frame::funct_args_funct_name(fa), frame::funct_args_thread_name(fa), i);
    }
}

constexpr auto block = frame::block<thread_breaker>(
    frame::pins(frame::pin<&thread_breaker::in>("%s.in%01d", 0),
                frame::pin<&thread_breaker::stopped>("%s.stopped", 0)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(2, 16);

} // namespace

FRAME_MODULE_PINCOUNT_DESC(block, "number of input pins, in0..inN")
