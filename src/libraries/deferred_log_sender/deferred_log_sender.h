/* A system-log client that never blocks its caller. Each call formats its
 * record into one of a few queue entries and sends what is queued over a
 * non-blocking Unix-domain socket to the logger at "/dev/log"; what cannot be
 * sent yet stays queued until the caller calls log_write_async again (for
 * example when the descriptor from log_fd_async becomes writable). Messages
 * that find no free entry are counted and reported later in one record.
 * The state is process-wide and unlocked: use it from one thread at a time. */
#ifndef DEFERRED_LOG_SENDER_H
#define DEFERRED_LOG_SENDER_H

#include <stdarg.h>
#include <syslog.h> /* LOG_PID, LOG_CONS, LOG_NDELAY, LOG_PERROR, LOG_USER, LOG_ERR ... */

#ifdef __cplusplus
extern "C" {
#endif

/* A non-null ident replaces the tag (kept by pointer, not copied); options
 * replace the option bits; a non-zero facility with no bit outside
 * LOG_FACMASK replaces the facility. LOG_NDELAY opens the socket at once. */
void openlog_async(const char *ident, int options, int facility);
/* Returns the previous severity mask; a mask of 0 changes nothing. */
int setlogmask_async(int mask);
/* The most queue entries that may exist: taken into 1..99 and never below
 * the number already allocated. The second argument is not used. */
void tunelog_async(int entries, int unused);
/* 1 while the logger socket is open, else 0. */
int async_log_open(void);
/* The socket to wait on for writability while records wait for it, else -1. */
int log_fd_async(void);
void syslog_async(int priority, const char *format, ...) __attribute__((format(printf, 2, 3)));
void vsyslog_async(int priority, const char *format, va_list ap) __attribute__((format(printf, 2, 0)));
/* Sends from the queue as far as the logger takes records without waiting. */
void log_write_async(void);
/* Sends what it can, closes the socket and puts the settings back to their
 * starting values; queued records stay queued. */
void closelog_async(void);

#ifdef __cplusplus
}
#endif

#endif
