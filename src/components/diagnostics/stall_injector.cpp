// Stall injector: delays its own real-time thread on request. Every change of
// fault (either edge) starts a series of count stalls: each of the next count
// calls sleeps delay milliseconds inside the funct and prints a line counting
// down to 1. One instance, named after the component.
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "frame/legacy.hpp"

namespace {

struct stall_injector {
    frame::legacy::link link;
    bit_in fault;
    u32_in count;
    u32_in delay; // ms
};

bool last_fault;      // fault at the previous call
uint32_t stalls_left; // stalls still to come in this series

// Sleeps the whole time: an interrupted sleep goes on with what is left.
void sleep_ms(uint32_t ms) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    timespec left;
    while (nanosleep(&ts, &left) != 0 && errno == EINTR) ts = left;
}

void update(void *arg, long) {
    stall_injector &ip = *static_cast<stall_injector *>(arg);
    const bool fault = ip.fault.get();
    if (fault != last_fault) stalls_left = ip.count.get();
    last_fault = fault;
    if (stalls_left == 0) return;
    const uint32_t delay = ip.delay.get();
    if (delay != 0) sleep_ms(delay);
    printf("fault # %u\n", stalls_left);
    stalls_left -= 1;
}

int export_instance(const char *prefix, int) {
    using frame::legacy::pin;
    stall_injector *ip = frame::legacy::alloc<stall_injector>();
    if (!ip) return -12;
    if (int r = pin(ip->fault, "%s.fault", prefix)) return r;
    if (int r = pin(ip->count, "%s.count", prefix)) return r;
    if (int r = pin(ip->delay, "%s.delay", prefix)) return r;
    last_fault = false;
    stalls_left = 0;
    if (int r = frame::legacy::export_funct(prefix, update, ip, frame::uses_fp)) return r;
    frame::legacy::append(&ip->link);
    return 0;
}

} // namespace

FRAME_LEGACY_SINGLE(export_instance)
