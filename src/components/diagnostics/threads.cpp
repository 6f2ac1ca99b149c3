// Threads: asks the HAL core for up to three real-time threads at load time,
// each with its name, period, floating-point use and processor from the
// module parameters. A thread without a name or with a period of 0 or less
// is not made. Functs of other modules are added to the threads afterwards.
#include <cstring>

#include "frame/legacy.hpp"

namespace {

char *name1 = const_cast<char *>("thread1");
char *name2 = nullptr;
char *name3 = nullptr;
int fp1 = 1, fp2 = 1, fp3 = 1;
int cpu1 = -1, cpu2 = -1, cpu3 = -1;
long period1 = 1000000, period2 = 0, period3 = 0;

int make_thread(const char *name, long period, int fp, int cpu) {
    if (period <= 0 || name == nullptr || name[0] == '\0') return 0;
    thread_create_record rec;
    memset(&rec, 0, sizeof rec);
    rec.name = name;
    rec.period = period;
    rec.uses_fp = fp;
    rec.cpu = cpu;
    if (hal_create_xthread(&rec) < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "THREADS: ERROR: could not create thread '%s'\n", name);
        return -1;
    }
    rtapi_print_msg(RTAPI_MSG_INFO, "THREADS: created %ld uS thread\n", period / 1000);
    return 0;
}

int app_main() {
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "THREADS: ERROR: hal_init() failed\n");
        return -1;
    }
    if (make_thread(name1, period1, fp1, cpu1) != 0 || make_thread(name2, period2, fp2, cpu2) != 0 ||
        make_thread(name3, period3, fp3, cpu3) != 0) {
        // Threads already made stay with the HAL core.
        halg_exit(1, frame::component_id);
        return -1;
    }
    halg_ready(1, frame::component_id);
    return 0;
}

} // namespace

FRAME_MODINFO(description, "Thread Module for HAL")
FRAME_MODINFO(license, "GPL")
FRAME_MODULE_PARAM(name1, "s", "name of thread 1")
FRAME_MODULE_PARAM(fp1, "i", "thread1 uses floating point")
FRAME_MODULE_PARAM(cpu1, "i", "CPU of thread 1")
FRAME_MODULE_PARAM(period1, "l", "thread1 period (nsecs)")
FRAME_MODULE_PARAM(name2, "s", "name of thread 2")
FRAME_MODULE_PARAM(fp2, "i", "thread2 uses floating point")
FRAME_MODULE_PARAM(cpu2, "i", "CPU of thread 2")
FRAME_MODULE_PARAM(period2, "l", "thread2 period (nsecs)")
FRAME_MODULE_PARAM(name3, "s", "name of thread 3")
FRAME_MODULE_PARAM(fp3, "i", "thread3 uses floating point")
FRAME_MODULE_PARAM(cpu3, "i", "CPU of thread 3")
FRAME_MODULE_PARAM(period3, "l", "thread3 period (nsecs)")
FRAME_HANDWRITTEN_MODULE(app_main, frame::app_exit)
