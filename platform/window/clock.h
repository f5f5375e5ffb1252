// platform/window/clock.h
// The frame's time source: a 64-bit monotonic millisecond clock (it never goes
// back and does not wrap) and a sleep of whole milliseconds that resumes
// after signals. Any thread.
#pragma once

#include <cstdint>

namespace Platform {

uint64_t monotonicMs();
// Sleeps `ms` milliseconds; nothing for 0 or less.
void sleepMs(int ms);

}  // namespace Platform
