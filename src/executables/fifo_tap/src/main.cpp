// fifo_tap [-t] [-c <channel>] [-n <count>] [-N <name>] [file]
//
// Drains a real-time sampler's FIFO and prints eight named timing values of
// every record, one line per record. Registers as a user-space HAL component
// only to own the FIFO segment it attaches. Ends with 0 after -n records,
// with 1 on a failure, a value that is not s32, or a signal.
//
// The signal handler only notes the signal; the main flow, woken from its
// sleep or between records, runs the one clean-up.
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "fifo_reader.hpp"
#include "frame/platform_api.h"

namespace {

volatile sig_atomic_t stop_requested = 0;
int component_id = -1;
int segment_id = -1;
int exit_status = 1;

void on_signal(int) { stop_requested = 1; }

[[noreturn]] void clean_up() {
    if (segment_id >= 0) rtapi_shmem_delete(segment_id, component_id);
    if (component_id >= 0) halg_exit(1, component_id);
    exit(exit_status);
}

void clean_up_if_stopped() {
    if (stop_requested) clean_up();
}

// A decimal integer with nothing after it.
bool parse_decimal(const char *text, long &value) {
    if (!*text) return false;
    char *end = nullptr;
    errno = 0;
    value = strtol(text, &end, 10);
    return *end == '\0' && errno == 0;
}

void usage(int c) {
    fprintf(stderr, "ERROR: unknown option '%c'\n", c);
    fputs("valid options are:\n", stderr);
    fputs("\t-t\t\ttag values with sample number\n", stderr);
    fputs("\t-c <int>\t channel number\n", stderr);
    fputs("\t-n <int>\t sample count\n", stderr);
    fputs("\t-N <name>\t set HAL component name\n", stderr);
}

} // namespace

int main(int argc, char **argv) {
    exit_status = 1;
    long channel = 0, count = -1;
    bool tag = false;
    const char *name = nullptr;
    int c;
    while ((c = getopt(argc, argv, "tn:c:N:")) != -1) {
        switch (c) {
        case 't':
            tag = true;
            break;
        case 'c':
            if (!parse_decimal(optarg, channel) || channel < 0 || channel > 7) {
                fprintf(stderr, "ERROR: invalid channel number '%s'\n", optarg);
                return 1;
            }
            break;
        case 'n':
            if (!parse_decimal(optarg, count) || count < 0) {
                fprintf(stderr, "ERROR: invalid sample count '%s'\n", optarg);
                return 1;
            }
            break;
        case 'N':
            name = optarg;
            break;
        default:
            usage(c);
            return 1;
        }
    }
    if (argc - optind > 1) {
        fputs("ERROR: At most one filename may be specified\n", stderr);
        return 1;
    }
    if (optind < argc) {
        // A file that is written again starts empty.
        int fd = open(argv[optind], O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) {
            fprintf(stderr, "ERROR: cannot open output file '%s': %s\n", argv[optind], strerror(errno));
            return 1;
        }
        close(1);
        dup2(fd, 1);
        if (fd != 1) close(fd);
    }

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: a signal ends the sleep
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGPIPE, &sa, nullptr);

    char default_name[42];
    if (!name) {
        snprintf(default_name, sizeof default_name, "fifo_tap%d", static_cast<int>(getpid()));
        name = default_name;
    }

    const int id = hal_xinit(TYPE_USER, 0, 0, nullptr, nullptr, name);
    if (id < 0) {
        fprintf(stderr, "ERROR: hal_init() failed: %d\n", id);
        clean_up();
    }
    component_id = id;
    clean_up_if_stopped();
    halg_ready(1, component_id);

    const int key = SAMPLE_FIFO_KEY + static_cast<int>(channel);
    segment_id = rtapi_shmem_new(key, component_id, sizeof(sample_fifo_header));
    if (segment_id < 0) {
        fputs("ERROR: couldn't allocate user/RT shared memory\n", stderr);
        clean_up();
    }
    void *mem = nullptr;
    if (rtapi_shmem_getptr(segment_id, &mem) < 0) {
        fputs("ERROR: couldn't map user/RT shared memory\n", stderr);
        clean_up();
    }
    auto *header = static_cast<sample_fifo_header *>(mem);
    if (__atomic_load_n(&header->magic, __ATOMIC_ACQUIRE) != SAMPLE_FIFO_MAGIC) clean_up();
    fifo_tap::geometry ring;
    if (!fifo_tap::check_header(*header, 0, ring)) {
        fprintf(stderr, "ERROR: invalid FIFO header: depth %d, %d values\n", header->depth, header->num_values);
        clean_up();
    }

    // Attach again with the size of the whole ring; a segment smaller than
    // the header says is refused by the attachment.
    rtapi_shmem_delete(segment_id, component_id);
    segment_id = rtapi_shmem_new(key, component_id, static_cast<unsigned long>(ring.segment_size));
    if (segment_id < 0) {
        fputs("ERROR: couldn't re-allocate user/RT shared memory\n", stderr);
        clean_up();
    }
    if (rtapi_shmem_getptr(segment_id, &mem) < 0) {
        fputs("ERROR: couldn't re-map user/RT shared memory\n", stderr);
        clean_up();
    }
    header = static_cast<sample_fifo_header *>(mem);

    fifo_tap::record rec;
    while (count != 0) {
        clean_up_if_stopped();
        int32_t bad = 0;
        switch (fifo_tap::take_record(header, ring, rec, &bad)) {
        case fifo_tap::take_result::empty: {
            timespec pause{0, 10000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        case fifo_tap::take_result::lost:
            continue;
        case fifo_tap::take_result::bad_index:
            fprintf(stderr, "ERROR: FIFO read index %d outside the ring of %d records\n", bad, ring.depth);
            clean_up();
        case fifo_tap::take_result::taken:
            break;
        }
        if (!fifo_tap::print_record(stdout, header, rec, tag)) clean_up();
        // A reader on a pipe or a file sees each line as it is made.
        fflush(stdout);
        if (count > 0) --count;
    }
    exit_status = 0;
    clean_up();
}
