// Password tries slowed on a clock of the test's own: five wrong passwords
// for one account from one address within ten minutes make that address's
// further tries wait, longer after each wrong one, up to five minutes; other
// addresses and other accounts are not touched; a right password or ten
// quiet minutes forget it all.
#include "server/password_throttle.h"

#include <gtest/gtest.h>

namespace {

using DevServer::PasswordThrottle;

constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond;

class Throttle : public ::testing::Test {
protected:
    // `n` wrong passwords a second apart; how many of them started the waits.
    int wrong(int n, const std::string& address = "10.0.0.9") {
        int started = 0;
        for (int i = 0; i < n; ++i, now += kSecond) started += throttle.wrong("demo", address);
        return started;
    }
    int64_t waitLeft(const std::string& address = "10.0.0.9") { return throttle.waitLeft("demo", address); }

    int64_t now = 1000000;
    PasswordThrottle throttle{[this] { return now; }};
};

TEST_F(Throttle, TheFifthWrongPasswordStartsTheWaitsOnce) {
    EXPECT_EQ(wrong(4), 0);
    EXPECT_EQ(waitLeft(), 0) << "four wrong passwords are answered at once";
    EXPECT_EQ(wrong(1), 1);
    EXPECT_EQ(waitLeft(), PasswordThrottle::kFirstWaitMs - kSecond);
    EXPECT_EQ(throttle.waitLeft("demo", "10.0.0.8"), 0) << "the owner elsewhere";
    EXPECT_EQ(throttle.waitLeft("demo2", "10.0.0.9"), 0) << "another account";
    now += PasswordThrottle::kFirstWaitMs;
    EXPECT_EQ(waitLeft(), 0);
    EXPECT_EQ(wrong(1), 0) << "said once";
    EXPECT_GT(waitLeft(), 0);
}

TEST_F(Throttle, EachWrongPasswordAfterAWaitDoublesItUpToFiveMinutes) {
    wrong(4);
    const int64_t expected[] = {30, 60, 120, 240, 300, 300, 300};
    for (int64_t seconds : expected) {
        throttle.wrong("demo", "10.0.0.9");
        EXPECT_EQ(waitLeft(), seconds * kSecond);
        now += seconds * kSecond;
        EXPECT_EQ(waitLeft(), 0);
    }
}

TEST_F(Throttle, OnlyFiveWithinTenMinutesCount) {
    // Wrong passwords three minutes apart: never five in ten minutes.
    for (int i = 0; i < 10; ++i) {
        throttle.wrong("demo", "10.0.0.9");
        EXPECT_EQ(waitLeft(), 0) << i;
        now += 3 * kMinute;
    }
    // Four within a window, the fifth past it by a second.
    now += PasswordThrottle::kWindowMs;
    wrong(4);
    now += PasswordThrottle::kWindowMs - 4 * kSecond;
    EXPECT_EQ(wrong(1), 0);
    EXPECT_EQ(waitLeft(), 0);
}

TEST_F(Throttle, ARightPasswordOrTenQuietMinutesForgetIt) {
    wrong(5);
    now += PasswordThrottle::kFirstWaitMs;
    throttle.right("demo", "10.0.0.9");
    EXPECT_EQ(wrong(4), 0) << "counted afresh";
    EXPECT_EQ(waitLeft(), 0);
    EXPECT_EQ(wrong(1), 1);

    // Waits that grew, then ten minutes without a wrong password.
    for (int i = 0; i < 4; ++i) {
        now += waitLeft();
        wrong(1);
    }
    now += PasswordThrottle::kWindowMs;
    EXPECT_EQ(waitLeft(), 0);
    EXPECT_EQ(wrong(1), 0);
    EXPECT_EQ(waitLeft(), 0) << "one wrong password, as the first";
}

}  // namespace
