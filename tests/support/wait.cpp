// tests/support/wait.cpp
#include "tests/support/wait.h"

#include <thread>

namespace TestSupport {

bool waitUntil(const std::function<bool()>& condition) {
    const auto guard = std::chrono::steady_clock::now() + kHangGuard;
    // The condition is tested before the clock, so one that already holds returns true without
    // sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= guard) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace TestSupport
