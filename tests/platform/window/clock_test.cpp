/*
 * Checks that a 30 ms sleep moves the monotonic clock on by at least 30, and that zero or negative
 * sleeps never set it back.
 */
#include "platform/window/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, SleepsAtLeastTheAskedMillisecondsAndNeverGoesBack) {
    const uint64_t start = Platform::monotonicMs();
    Platform::sleepMs(30);
    const uint64_t after = Platform::monotonicMs();
    EXPECT_GE(after - start, 30u);
    Platform::sleepMs(0);
    Platform::sleepMs(-5);
    EXPECT_GE(Platform::monotonicMs(), after);
}

}  // namespace
