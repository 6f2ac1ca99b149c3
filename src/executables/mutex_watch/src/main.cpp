// mutex_watch [instance]
//
// Attaches the global, RTAPI and HAL segments of a runtime instance (keys:
// the instance in bits 24 to 31 over each segment's base key), checks the
// identifying word of each and prints the lock words whenever one changes,
// ten times a second, until it is killed. It only reads the segments.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shared_segment_access.h"
#include "standin/program_client.h"

extern "C" {
extern int page_size;
extern int rtapi_instance;
}

namespace {

constexpr unsigned global_base_key = 0x154711, rtapi_base_key = 0x280a48, hal_base_key = 0x414c32;
constexpr int global_size = 17600, rtapi_size = 26196;
constexpr uint32_t global_magic = 0xeadbead, rtapi_magic = 0x12601409, hal_version = 13;

void *hal_data = nullptr;

bool attached(const void *p) { return p != nullptr && p != reinterpret_cast<void *>(-1); }

int32_t word(const void *segment, size_t byte) {
    return __atomic_load_n(reinterpret_cast<const int32_t *>(static_cast<const char *>(segment) + byte),
                           __ATOMIC_RELAXED);
}

// Prints a lock word when it differs from the value printed last.
void watch(const void *segment, size_t byte, const char *label, long &last) {
    const long now = word(segment, byte);
    if (now == last) return;
    printf("%s: %ld\n", label, now);
    last = now;
}

} // namespace

int main(int argc, char **argv) {
    page_size = static_cast<int>(sysconf(_SC_PAGESIZE));
    shmdrv_loaded = shmdrv_available();
    if (argc > 1) rtapi_instance = atoi(argv[1]);

    const unsigned top = static_cast<unsigned>(rtapi_instance) << 24;
    const unsigned global_key = top | global_base_key, rtapi_key = top | rtapi_base_key, hal_key = top | hal_base_key;

    int size = global_size;
    int r = shm_common_new(global_key, &size, rtapi_instance, &global_data, 0);
    if (r < 0 || !attached(global_data)) {
        fprintf(stderr, "cannot attach global segment key=0x%x %s\n", global_key, strerror(-r));
    } else if (static_cast<uint32_t>(word(global_data, 0)) != global_magic) {
        printf("global_data MAGIC wrong: %x %x\n", static_cast<unsigned>(word(global_data, 0)), global_magic);
    }

    size = rtapi_size;
    r = shm_common_new(rtapi_key, &size, rtapi_instance, &rtapi_data, 0);
    if (r < 0 || !attached(rtapi_data)) {
        fprintf(stderr, "cannot attach rtapi segment key=0x%x %s\n", rtapi_key, strerror(-r));
    } else if (static_cast<uint32_t>(word(rtapi_data, 0)) != rtapi_magic) {
        printf("rtapi_data MAGIC wrong: %x\n", static_cast<unsigned>(word(rtapi_data, 0)));
    }

    // The HAL segment's size is known only from the global segment.
    if (attached(global_data)) {
        size = word(global_data, 32);
        r = shm_common_new(hal_key, &size, rtapi_instance, &hal_data, 0);
        if (r < 0 || !attached(hal_data)) {
            fprintf(stderr, "cannot attach hal segment key=0x%x %s\n", hal_key, strerror(-r));
        } else if (static_cast<uint32_t>(word(hal_data, 0)) != hal_version) {
            printf("hal_data HAL_VER wrong: %x\n", static_cast<unsigned>(word(hal_data, 0)));
        }
    }

    const bool global = attached(global_data), rtapi = attached(rtapi_data), hal = attached(hal_data);
    if (!global && !rtapi && !hal) {
        printf("nothing to attach to!\n");
        return 1;
    }
    fflush(stdout);

    long last_global = -1, last_ring = -1, last_rtapi = -1, last_hal = -1;
    const timespec pause{0, 100000000};
    for (;;) {
        if (nanosleep(&pause, nullptr) != 0) return 0;
        if (global) watch(global_data, 8, "global_data->mutex", last_global);
        if (rtapi) {
            watch(rtapi_data, 12, "rtapi_data->ring_mutex", last_ring);
            watch(rtapi_data, 8, "rtapi_data->mutex", last_rtapi);
        }
        if (hal) watch(hal_data, 4, "hal_data->mutex", last_hal);
        // A reader on a pipe or a file sees every poll, even when the
        // watcher is killed.
        fflush(stdout);
    }
}
