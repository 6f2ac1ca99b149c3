// The second process of the segment round trips: attaches an existing
// segment, checks that it starts with <expect>, writes <reply> over it and
// detaches. It carries the driver stand-in, which is there only while
// SHMDRV_STANDIN_DIR is set, so shm_common_init picks the same back end as
// the test that started it.
// usage: segment_peer <key> <size> <instance> <expect> <reply>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared_segment_access.h"
#include "shmdrv_standin.h"

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: segment_peer <key> <size> <instance> <expect> <reply>\n");
        return 2;
    }
    shmdrv_standin_reset();
    shm_common_init();
    unsigned key = static_cast<unsigned>(strtoul(argv[1], nullptr, 0));
    int size = atoi(argv[2]);
    void *p = nullptr;
    int r = shm_common_new(key, &size, atoi(argv[3]), &p, 0);
    if (r != 0) {
        printf("attach gave %d\n", r);
        return 1;
    }
    const char *expect = argv[4];
    if (memcmp(p, expect, strlen(expect)) != 0) {
        printf("segment holds '%.*s'\n", static_cast<int>(strlen(expect)), static_cast<char *>(p));
        return 1;
    }
    memcpy(p, argv[5], strlen(argv[5]) + 1);
    printf("%s %d\n", shmdrv_loaded ? "driver" : "posix", size);
    return shm_common_detach(size, p) == 0 ? 0 : 1;
}
