/*
 * Turns the kernel's monotonic clock into milliseconds and sleeps with nanosleep(), which writes
 * the unslept time back, so 1500 ms interrupted resumes with the remainder.
 */
#include "platform/window/clock.h"

#include <time.h>

#include <cerrno>

namespace Platform {

uint64_t monotonicMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void sleepMs(int ms) {
    if (ms <= 0) return;
    timespec left = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace Platform
