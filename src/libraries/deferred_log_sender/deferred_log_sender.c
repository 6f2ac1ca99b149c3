/* Non-blocking system-log client: a small fixed pool of record entries, a
 * queue of records waiting for the logger, and a send loop that stops as soon
 * as the logger cannot take more without waiting. No thread, no lock. */
#define _GNU_SOURCE
#include "deferred_log_sender.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

enum {
    text_size = 1024,        /* a whole record, its final NUL included */
    load_max_entries = 5,    /* entry limit until tunelog_async changes it */
    /* Connects one send pass may make. A logger that accepts a connection and
     * drops it at once (or keeps answering a connect with a refusing send)
     * would otherwise keep the pass reconnecting for ever. A logger that
     * closes after every record needs one connect per record; this leaves
     * room for a full queue and the overflow report. */
    connects_per_pass = 8,
};

typedef struct log_entry {
    int offset;             /* bytes of text already sent */
    int remaining;          /* bytes still to send from offset, the NUL included */
    struct log_entry *next; /* in the queue or in the free list */
    char text[text_size];
} log_entry;

static const char *const logger_path = "/dev/log";
static const char *const console_path = "/dev/console";

static const char *ident = "syslog";
static int options = LOG_ODELAY;
static int facility = LOG_USER;
static int mask = 0xff;
static int max_entries = load_max_entries;
static int entries_allocated;
static int lost_count;
static int log_socket = -1;
static int send_ready = 1;
static log_entry *queue_head, *queue_tail;
static log_entry *free_list;

static int open_socket(int type) { return socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

EXPORT void openlog_async(const char *new_ident, int new_options, int new_facility) {
    if (new_ident) ident = new_ident;
    options = new_options;
    if (new_facility != 0 && (new_facility & ~LOG_FACMASK) == 0) facility = new_facility;
    /* An already open socket is kept rather than lost. */
    if ((options & LOG_NDELAY) && log_socket == -1) log_socket = open_socket(SOCK_DGRAM);
}

EXPORT int setlogmask_async(int new_mask) {
    int old = mask;
    if (new_mask != 0) mask = new_mask;
    return old;
}

EXPORT void tunelog_async(int entries, int unused) {
    (void)unused;
    if (entries < 1) entries = 1;
    if (entries > 99) entries = 99;
    if (entries < entries_allocated) entries = entries_allocated;
    max_entries = entries;
}

EXPORT int async_log_open(void) { return log_socket != -1; }

EXPORT int log_fd_async(void) { return queue_head && send_ready == 1 ? log_socket : -1; }

EXPORT void syslog_async(int priority, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    vsyslog_async(priority, format, ap);
    va_end(ap);
}

/* Writes all of buf to fd, resuming after partial writes and interruptions. */
static void write_all(int fd, const char *buf, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, buf, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        buf += n;
        len -= (size_t)n;
    }
}

EXPORT void vsyslog_async(int priority, const char *format, va_list ap) {
    if (!(mask & (1 << (priority & 7))) || (priority & ~0x3ff)) return;

    log_entry *e = free_list;
    if (e) {
        free_list = e->next;
    } else if (entries_allocated < max_entries && (e = malloc(sizeof *e)) != NULL) {
        ++entries_allocated;
    }
    if (!e) {
        ++lost_count;
        log_write_async();
        return;
    }
    e->next = NULL;
    if (queue_tail)
        queue_tail->next = e;
    else
        queue_head = e;
    queue_tail = e;

    /* A priority that already names a facility keeps it. */
    int with_facility = (priority & LOG_FACMASK) ? priority : (priority | facility);
    int prefix = snprintf(e->text, text_size, "<%d>", with_facility);

    char stamp[64] = "";
    time_t now = time(NULL);
    if (!ctime_r(&now, stamp)) stamp[4] = '\0';
    int header;
    if (options & LOG_PID)
        header = snprintf(e->text + prefix, text_size - prefix, "%.15s %s[%d]: ", stamp + 4, ident, (int)getpid());
    else
        header = snprintf(e->text + prefix, text_size - prefix, "%.15s %s: ", stamp + 4, ident);
    /* A header cut short by a long ident leaves room only for the NUL. */
    int used = prefix + (header < 0 ? 0 : header);
    if (used > text_size - 1) used = text_size - 1;

    int message = vsnprintf(e->text + used, (size_t)(text_size - used), format, ap);
    if (message < 0) {
        e->text[used] = '\0';
        message = 0;
    }
    unsigned count = (unsigned)used + (unsigned)message + 1u;
    if (count > text_size) count = text_size;
    int remaining = (int)count;
    for (int at = remaining - 2; at >= 0 && e->text[at] == '\n'; --at) {
        e->text[at] = '\0';
        --remaining;
    }
    e->remaining = remaining;
    e->offset = 0;

    if (options & LOG_PERROR) {
        e->text[remaining - 1] = '\n';
        write_all(STDERR_FILENO, e->text + prefix, (size_t)(remaining - prefix));
    }
    e->text[remaining - 1] = '\0';

    log_write_async();
}

/* The front entry is sent or given up: it goes to the free list, and a count
 * of lost messages is reported now that an entry is free again. */
static void entry_done(void) {
    log_entry *e = queue_head;
    queue_head = e->next;
    if (!queue_head) queue_tail = NULL;
    e->next = free_list;
    free_list = e;
    if (lost_count != 0) {
        int lost = lost_count;
        lost_count = 0;
        syslog_async(LOG_WARNING, "async_syslog overflow: %d log entries lost", lost);
    }
}

/* Gives up the front entry, copying it to the console under LOG_CONS as
 * "<header><message>\r\n". */
static void drop_entry(void) {
    log_entry *e = queue_head;
    if (options & LOG_CONS) {
        int fd = open(console_path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            /* The whole record, also when part of it already went out. */
            int length = e->offset + e->remaining;
            char *close_bracket = memchr(e->text, '>', (size_t)length);
            if (close_bracket) {
                int prefix = (int)(close_bracket - e->text) + 1;
                length -= prefix;
                memmove(e->text, e->text + prefix, (size_t)length);
                e->text[length - 1] = '\r';
                e->text[length] = '\n';
                ssize_t ignored = write(fd, e->text, (size_t)length + 1);
                (void)ignored;
            }
            close(fd);
        }
    }
    entry_done();
}

static int connect_logger(void) {
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, logger_path, sizeof address.sun_path);
    return connect(log_socket, (const struct sockaddr *)&address, sizeof address);
}

/* Replaces the socket with a stream socket; on a stream the NUL that ends
 * each record separates it from the next. 0 when no socket could be made. */
static int switch_to_stream(void) {
    close(log_socket);
    log_socket = open_socket(SOCK_STREAM);
    return log_socket != -1;
}

EXPORT void log_write_async(void) {
    int stream_tried = 0;
    int connects = 0;
    while (queue_head) {
        log_entry *e = queue_head;
        if (log_socket == -1) {
            log_socket = open_socket(SOCK_DGRAM);
            if (log_socket == -1) {
                stream_tried = 0;
                drop_entry();
                continue;
            }
        }
        send_ready = 1;
        ssize_t sent = send(log_socket, e->text + e->offset, (size_t)e->remaining, MSG_NOSIGNAL);
        if (sent >= 0) {
            e->remaining -= (int)sent;
            e->offset += (int)sent;
            if (e->remaining == 0) entry_done();
            continue;
        }
        int stream = 0;
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
            return; /* writability will move the queue on */
        case ENOBUFS:
            send_ready = 0;
            return;
        case EPIPE:
            stream = 1;
            break;
        case ECONNREFUSED:
        case ENOTCONN:
        case EDESTADDRREQ:
        case ECONNRESET:
            if (connects == connects_per_pass) {
                send_ready = 0;
                return;
            }
            ++connects;
            if (connect_logger() == 0) continue;
            switch (errno) {
            case ENOENT:
            case EALREADY:
            case ECONNREFUSED:
            case EISCONN:
            case EINTR:
            case EAGAIN:
                send_ready = 0;
                return;
            case EPROTOTYPE:
                stream = !stream_tried;
                break;
            }
            break;
        }
        if (stream) {
            stream_tried = 1;
            if (switch_to_stream()) continue;
        }
        stream_tried = 0;
        drop_entry();
    }
}

EXPORT void closelog_async(void) {
    log_write_async();
    if (log_socket != -1) {
        close(log_socket);
        log_socket = -1;
    }
    facility = LOG_USER;
    options = LOG_ODELAY;
    ident = "syslog";
    mask = 0xff;
    /* Back to the starting limit, or to the entries that already exist. */
    max_entries = entries_allocated > load_max_entries ? entries_allocated : load_max_entries;
}
