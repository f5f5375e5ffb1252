/* Preloaded into the demo's run command by its test: a file named
   "demo-server.log" opened for writing afresh (O_TRUNC) is opened half a
   second late, as a forked server's redirection is on a busy machine. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>

typedef int (*OpenFunction)(const char*, int, ...);

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if ((flags & O_TRUNC) && strcmp(name, "demo-server.log") == 0) {
        const struct timespec late = {0, 500000000};
        nanosleep(&late, NULL);
    }
    static OpenFunction next;
    if (!next) next = (OpenFunction)dlsym(RTLD_NEXT, "open");
    return next(path, flags, mode);
}
