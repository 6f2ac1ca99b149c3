// Die: writes through a null pointer to raise a memory-access fault, for
// testing how the host and the RTAPI core handle one: at load time when
// inthread is 0, else in its funct on whichever thread runs it.
#include "frame/legacy.hpp"

namespace {

struct die {
    frame::legacy::link link;
    u32_out dummy; // never written
};

int inthread = 0;

// Read anew at every store, so the compiler can neither prove the address
// null nor drop or replace the store; the sanitizers leave it alone so that
// the fault is the processor's.
char *volatile fault_address = nullptr;

__attribute__((noinline, no_sanitize("address", "undefined"))) void store_through_null(char c) {
    volatile char *p = fault_address;
    *p = c;
}

void update(void *, long) {
    if (inthread != 0) store_through_null('t');
}

int export_instance(const char *prefix, int) {
    die *ip = frame::legacy::alloc<die>();
    if (!ip) return -12;
    if (inthread == 0) store_through_null('m');
    if (int r = frame::legacy::pin(ip->dummy, "%s.dummy", prefix)) return r;
    if (int r = frame::legacy::export_funct(prefix, update, ip, frame::uses_fp)) return r;
    frame::legacy::append(&ip->link);
    return 0;
}

} // namespace

FRAME_ENTRY_NAMES()
FRAME_MODULE_PARAM(inthread, "i", "if 0, segfault in rtapi_app_main(); if nozero, segfault in thread function")
FRAME_EXPORTS_END()
FRAME_MODULE_NAME_DEF()
extern "C" int rtapi_app_main(void) { return frame::legacy::single_instance_main(export_instance); }
extern "C" void rtapi_app_exit(void) { frame::app_exit(); }
