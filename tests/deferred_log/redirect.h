/* Test-side interposers for connect() and open(): the test program defines
 * them, so the log library's calls reach these first. They send the library's
 * fixed logger and console paths to the test's own socket and file and record
 * what the library asked for. Every other call passes through unchanged. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct redirect_state {
    const char *logger;   /* stands in for "/dev/log" when set */
    const char *console;  /* stands in for "/dev/console" when set */
    int logger_connects;  /* connect() calls aimed at "/dev/log" */
    int console_opens;    /* open() calls of "/dev/console" */
    int console_flags;    /* flags of the last of them */
    int connect_lies;     /* when set, a connect to the logger reports success
                             without connecting, as a logger would that
                             accepts and drops every connection */
};

extern struct redirect_state redirect;

#ifdef __cplusplus
}
#endif
