// Exception watch: counts the real-time exceptions the RTAPI core reports and
// latches an emergency stop when too many arrive. The handler adds fault-inc
// to fault-count per exception and sets estop once the count passes
// fault-limit; the funct lets the count leak away by fault-dec per call,
// clears the latch on a rising edge of estop-reset (or, with autoclear-estop,
// once the count is back at 0) and refreshes the task statistics once every
// stats-divisor + 1 calls.
//
// The handler runs in the RTAPI core's context while the funct may run on a
// real-time thread, and both change fault-count and estop: every access to
// those two cells (and to rt-faults) is atomic, and the funct's leak is a
// compare-and-swap, so no exception is lost between a read and a write.
#include "frame/legacy.hpp"

namespace {

struct exception_watch {
    frame::legacy::link link;
    bit_out estop;
    bit_in estop_reset;
    u32_out rt_faults;
    u32_out fault_count;
    u32_out stats_updates;
    hal_u32_t fault_inc;
    hal_u32_t fault_dec;
    hal_u32_t fault_limit;
    hal_bit_t autoclear_estop;
    hal_u32_t stats_divisor;
    hal_u32_t calls_since_update;
};
static_assert(!bit_out::accessor, "a hand-written module uses the classic model");

exception_watch *served;                    // the instance the handler serves
rtapi_exception_handler_t previous_handler; // put back at unload
bool last_reset;                            // estop-reset at the previous funct call

template <class T> T load(T *cell) { return __atomic_load_n(cell, __ATOMIC_SEQ_CST); }
template <class T> void store(T *cell, T v) { __atomic_store_n(cell, v, __ATOMIC_SEQ_CST); }

// Sets the latch; true when it was not set before.
bool latch(exception_watch &ip) { return __atomic_exchange_n(ip.estop.cell, hal_bit_t{1}, __ATOMIC_SEQ_CST) != 1; }

void set_estop(exception_watch &ip) {
    if (latch(ip)) rtapi_print_msg(RTAPI_MSG_ERR, "EXCEPTION_WATCH: ------- setting estop\n");
}

// Clears the latch. An exception that the handler counted past the limit
// while the latch was still set, and so did not latch again, sets it back.
void clear_estop(exception_watch &ip) {
    store(ip.estop.cell, hal_bit_t{0});
    if (load(ip.fault_count.cell) > ip.fault_limit) set_estop(ip);
}

int handler(int type, void *, void *) {
    exception_watch *ip = served;
    if (!ip) return 0;
    const int task = rtapi_task_self();
    if (load(ip->estop.cell) != 1)
        rtapi_print_msg(RTAPI_MSG_ERR, "EXCEPTION_WATCH: thread %d  exception: %d\n", task, type);
    __atomic_add_fetch(ip->rt_faults.cell, 1u, __ATOMIC_SEQ_CST);
    const hal_u32_t count = __atomic_add_fetch(ip->fault_count.cell, ip->fault_inc, __ATOMIC_SEQ_CST);
    if (count > ip->fault_limit) set_estop(*ip);
    return 0;
}

void update(void *arg, long) {
    exception_watch &ip = *static_cast<exception_watch *>(arg);

    ip.calls_since_update += 1;
    if (ip.calls_since_update > ip.stats_divisor) {
        ip.stats_updates.set(ip.stats_updates.get() + 1u);
        rtapi_task_update_stats();
        ip.calls_since_update = 0;
    }

    const bool reset = ip.estop_reset.get();
    if (reset != last_reset && reset) {
        rtapi_print_msg(RTAPI_MSG_ERR, "EXCEPTION_WATCH: -------  estop cleared by estop_reset\n");
        store(ip.fault_count.cell, hal_u32_t{0});
        clear_estop(ip);
    }
    last_reset = reset;

    // Leak: one atomic step, so an exception counted meanwhile stays counted.
    const hal_u32_t dec = ip.fault_dec;
    hal_u32_t count = load(ip.fault_count.cell);
    hal_u32_t left;
    do {
        left = count > dec ? count - dec : 0;
    } while (!__atomic_compare_exchange_n(ip.fault_count.cell, &count, left, false, __ATOMIC_SEQ_CST,
                                          __ATOMIC_SEQ_CST));
    if (left == 0 && load(ip.estop.cell) && ip.autoclear_estop) {
        rtapi_print_msg(RTAPI_MSG_ERR, "EXCEPTION_WATCH: ------- auto-clear estop\n");
        clear_estop(ip);
    }
}

int export_instance(const char *prefix, exception_watch *&out) {
    using frame::legacy::param;
    using frame::legacy::pin;
    exception_watch *ip = frame::legacy::alloc<exception_watch>();
    if (!ip) return -12;
    if (int r = pin(ip->estop, "%s.estop", prefix)) return r;
    if (int r = pin(ip->estop_reset, "%s.estop-reset", prefix)) return r;
    if (int r = pin(ip->rt_faults, "%s.rt-faults", prefix)) return r;
    if (int r = pin(ip->fault_count, "%s.fault-count", prefix)) return r;
    if (int r = pin(ip->stats_updates, "%s.stats-updates", prefix)) return r;
    if (int r = param(HAL_U32, HAL_RW, &ip->fault_inc, "%s.fault-inc", prefix)) return r;
    ip->fault_inc = 1;
    if (int r = param(HAL_U32, HAL_RW, &ip->fault_dec, "%s.fault-dec", prefix)) return r;
    ip->fault_dec = 0;
    if (int r = param(HAL_U32, HAL_RW, &ip->fault_limit, "%s.fault-limit", prefix)) return r;
    ip->fault_limit = 1;
    if (int r = param(HAL_BIT, HAL_RW, &ip->autoclear_estop, "%s.autoclear-estop", prefix)) return r;
    ip->autoclear_estop = 0;
    if (int r = param(HAL_U32, HAL_RW, &ip->stats_divisor, "%s.stats-divisor", prefix)) return r;
    ip->stats_divisor = 1000;
    ip->calls_since_update = 0;
    out = ip;
    return 0;
}

int app_main() {
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) return frame::component_id;
    last_reset = false;
    exception_watch *ip = nullptr;
    int r = export_instance(frame::component_name, ip);
    if (r == 0) {
        served = ip;
        previous_handler = rtapi_set_exception(handler);
        r = frame::legacy::export_funct(frame::component_name, update, ip, frame::uses_fp);
        if (r != 0) {
            rtapi_set_exception(previous_handler);
            served = nullptr;
        }
    }
    if (r != 0) {
        halg_exit(1, frame::component_id);
        return r;
    }
    frame::legacy::append(&ip->link);
    halg_ready(1, frame::component_id);
    return 0;
}

void app_exit() {
    rtapi_set_exception(previous_handler);
    served = nullptr;
    halg_exit(1, frame::component_id);
}

} // namespace

FRAME_HANDWRITTEN_MODULE(app_main, app_exit)
