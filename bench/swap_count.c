/* bench/swap_count.c: a preload library for bench/run_demo_cpu.sh. Counts
 * the program's glXSwapBuffers calls (one a frame) and keeps the count in
 * the file ZORVO_SWAP_COUNT_FILE names, rewritten at each swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef void (*SwapFunction)(void* display, unsigned long drawable);

static unsigned long sSwaps = 0;

void glXSwapBuffers(void* display, unsigned long drawable) {
    static SwapFunction next = NULL;
    static int file = -2;
    if (!next) next = (SwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (next) next(display, drawable);
    ++sSwaps;
    if (file == -2) {
        const char* path = getenv("ZORVO_SWAP_COUNT_FILE");
        file = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (file < 0) return;
    char text[32];
    const int length = snprintf(text, sizeof text, "%20lu\n", sSwaps);
    if (length > 0 && pwrite(file, text, (size_t)length, 0) < 0) file = -1;
}
