// Small-file access on the host's behalf.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "frame/platform_api.h"

extern "C" int rtapi_fs_write(const char *path, const char *format, ...) {
    int fd = open(path, O_WRONLY);
    if (fd < 0) return -2;
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) n = 0;
    if (n > static_cast<int>(sizeof buf) - 1) n = sizeof buf - 1;
    int r = static_cast<int>(write(fd, buf, n));
    close(fd);
    return r;
}

extern "C" int rtapi_fs_read(char *buf, const size_t maxlen, const char *format, ...) {
    char path[4096];
    va_list ap;
    va_start(ap, format);
    vsnprintf(path, sizeof path, format, ap);
    va_end(ap);
    if (path[0] == '\0') return -EINVAL;
    int fd = open(path, O_RDONLY);
    if (fd < 0) return -errno;
    if (maxlen == 0) {
        close(fd);
        return 0;
    }
    ssize_t n = read(fd, buf, maxlen - 1);
    int err = errno;
    close(fd);
    if (n < 0) return -err;
    buf[n] = '\0';
    char *nl = strchr(buf, '\n');
    if (nl) *nl = '\0';
    return static_cast<int>(strlen(buf));
}
