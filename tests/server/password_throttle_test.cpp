// Password tries slowed on a clock of the test's own: five wrong passwords
// for one account from one address within ten minutes make that address's
// further tries wait, longer after each wrong one, up to five minutes; other
// addresses and other accounts are not touched; a right password or ten
// quiet minutes forget it all.
#include "server/password_throttle.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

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

// What the throttle keeps is bounded by addresses: past the bound, records
// that never waited make room, one whose wait runs stays; names of no
// account make no record, however many.
namespace {

std::string addressNumber(int n) {
    return "10." + std::to_string(n >> 16 & 255) + "." + std::to_string(n >> 8 & 255) + "." + std::to_string(n & 255);
}

TEST_F(Throttle, ARunningWaitOutlastsMoreAddressesThanAreKept) {
    wrong(5);
    ASSERT_GT(waitLeft(), 0);
    const int strangers = 3 * static_cast<int>(PasswordThrottle::kMostAddresses);
    // Outside 10.0.0.0/24: its wide place's counts are another test's.
    for (int i = 1; i <= strangers; ++i) throttle.wrong("name" + std::to_string(i), addressNumber(65536 + i));
    EXPECT_EQ(waitLeft(), PasswordThrottle::kFirstWaitMs - kSecond) << "demo's wait from 10.0.0.9";
    EXPECT_LE(throttle.addressesKept(), PasswordThrottle::kMostAddresses);
    EXPECT_EQ(wrong(1), 0) << "its record, not a new one";
    EXPECT_EQ(waitLeft(), 2 * PasswordThrottle::kFirstWaitMs - kSecond);
}

TEST_F(Throttle, NamesOfNoAccountCountAgainstTheAddressAlone) {
    wrong(5, "10.0.1.8");
    const int64_t demoWaits = throttle.waitLeft("demo", "10.0.1.8");
    ASSERT_GT(demoWaits, 0);
    for (int i = 0; i < 50000; ++i) throttle.wrong(std::string(), "10.0.2.9");
    EXPECT_EQ(throttle.accountRecordsKept(), 2u) << "demo's alone, at its place and its wide place";
    EXPECT_EQ(throttle.addressesKept(), 4u) << "each place and its wide place";
    EXPECT_EQ(throttle.waitLeft("demo", "10.0.1.8"), demoWaits);
    EXPECT_GT(throttle.waitLeft("anyone", "10.0.2.9"), 0) << "the flooding address waits";
    EXPECT_EQ(throttle.waitLeft("anyone", "10.0.3.7"), 0);
}

TEST_F(Throttle, AnAddressWaitsAfterTwentyWrongOverAllAccounts) {
    const int cap = PasswordThrottle::kWrongTriesPerPlace;
    unsigned started = 0;
    for (int i = 0; i < cap; ++i, now += kSecond) {
        // Each account once: never five for one, and one's own account right
        // between the guesses forgets nothing of the address's count.
        started = throttle.wrong("player" + std::to_string(i), "10.0.0.9");
        throttle.right("mine", "10.0.0.9");
        if (i < cap - 1) EXPECT_EQ(started, 0u) << i;
    }
    EXPECT_EQ(started, static_cast<unsigned>(PasswordThrottle::kAddressStarted));
    EXPECT_GT(throttle.waitLeft("mine", "10.0.0.9"), 0) << "every account from there";
    EXPECT_GT(waitLeft(), 0);
    EXPECT_EQ(throttle.waitLeft("mine", "10.0.0.8"), 0) << "another address";
    EXPECT_EQ(throttle.tried(false, "x", false, "10.0.0.9"), "") << "said once";
    now += PasswordThrottle::kWindowMs;
    EXPECT_EQ(throttle.waitLeft("mine", "10.0.0.9"), 0);
}

TEST_F(Throttle, TheRuleForATriedPassword) {
    struct Case {
        std::optional<bool> right;
        bool exists;
        int64_t waitsAfter;  // demo's wait after four wrong and this one
        bool said;
    };
    const Case cases[] = {
        {std::nullopt, true, 0, false},  // put off: no wrong password
        {true, true, 0, false},
        {false, true, PasswordThrottle::kFirstWaitMs, true},
        {false, false, 0, false},  // no such account: the address alone counts it
    };
    for (const Case& c : cases) {
        PasswordThrottle fresh{[this] { return now; }};
        for (int i = 0; i < PasswordThrottle::kWrongTries - 1; ++i) fresh.wrong("demo", "10.0.0.9");
        const std::string said = fresh.tried(c.right, "demo", c.exists, "10.0.0.9");
        EXPECT_EQ(fresh.waitLeft("demo", "10.0.0.9"), c.waitsAfter) << c.exists;
        EXPECT_EQ(said, c.said ? "; " + PasswordThrottle::startText("demo", "10.0.0.9") : "");
        if (c.right == std::optional<bool>(true)) EXPECT_EQ(fresh.wrong("demo", "10.0.0.9"), 0u) << "forgotten";
    }
}

TEST_F(Throttle, AnIpv6AddressCountsByItsSixtyFour) {
    wrong(5, "2001:db8:1:2::5");
    EXPECT_GT(waitLeft("2001:db8:1:2::6"), 0);
    EXPECT_EQ(waitLeft("2001:db8:1:3::5"), 0);
}

}  // namespace

// Which waits hold a known pair: its own account's at its own place alone;
// never a wait over all accounts, nor any wait of its wide place, where
// the same tries still hold everyone else.
namespace {

TEST_F(Throttle, AKnownPairWaitsForItsOwnAccountsWaitAtItsPlaceAlone) {
    struct Case {
        const char* what;
        std::function<void(PasswordThrottle&)> wrongs;  // from others, for "friend" or not
        bool holdsKnown;
    };
    const Case cases[] = {
        {"the friend's account from other addresses of its /24",
         [](PasswordThrottle& t) {
             for (int i = 0; i < 2 * PasswordThrottle::kWideWrongTries; ++i)
                 t.wrong("friend", "10.0.0." + std::to_string(20 + i % 4));
         },
         false},
        {"other accounts over its /24",
         [](PasswordThrottle& t) {
             for (int i = 0; i < PasswordThrottle::kWrongTriesPerWidePlace; ++i)
                 t.wrong("name" + std::to_string(i), "10.0.0." + std::to_string(20 + i % 8));
         },
         false},
        {"other accounts at its own address",
         [](PasswordThrottle& t) {
             for (int i = 0; i < PasswordThrottle::kWrongTriesPerPlace; ++i) t.wrong("name" + std::to_string(i), "10.0.0.9");
         },
         false},
        {"the friend's account at its own address", [](PasswordThrottle& t) {
             for (int i = 0; i < PasswordThrottle::kWrongTries; ++i) t.wrong("friend", "10.0.0.9");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PasswordThrottle fresh{[this] { return now; }};
        c.wrongs(fresh);
        EXPECT_EQ(fresh.waitLeft("friend", "10.0.0.9", true) > 0, c.holdsKnown) << "the friend, known at 10.0.0.9";
        EXPECT_GT(fresh.waitLeft("friend", "10.0.0.9", false), 0) << "the same account, not known there";
        if (std::string(c.what).find("/24") != std::string::npos)
            EXPECT_GT(fresh.waitLeft("friend", "10.0.0.30", false), 0) << "anyone else in the /24";
    }
}

// Tries in flight (hashes taken, passwords not yet checked) count toward
// their account's figure at each level that holds them, and toward each
// level's over all accounts, so that tries in parallel stop where tries
// one after another would: kWrongTries at a place, kWideWrongTries over
// its wide place, kWrongTriesPerPlace over all accounts, one at a time
// once waits have begun; a known pair's at its own account's figure
// alone; a try that ends frees its room.
TEST_F(Throttle, TriesInFlightStopWhereTriesOneAfterAnotherWould) {
    const auto one = [](int) { return std::string("10.0.0.9"); };
    const auto demo = [](int) { return std::string("demo"); };
    struct Case {
        const char* what;
        int wrongBefore;                            // wrong passwords for demo from 10.0.0.9 first
        std::function<std::string(int i)> at;       // where the i-th try comes from
        std::function<std::string(int i)> account;  // and for which account
        bool known;
        int inFlight;  // tries let in at once
        int counts;    // the counts each is in flight in
    };
    const int most = 3 * PasswordThrottle::kWrongTriesPerWidePlace;
    const Case cases[] = {
        {"one address", 0, one, demo, false, PasswordThrottle::kWrongTries, 4},
        {"one address, three wrong before", 3, one, demo, false, PasswordThrottle::kWrongTries - 3, 4},
        {"one address, its waits begun and over", PasswordThrottle::kWrongTries, one, demo, false, 1, 4},
        {"a known pair at its address", 0, one, demo, true, PasswordThrottle::kWrongTries, 1},
        {"a known pair, its waits begun and over", PasswordThrottle::kWrongTries, one, demo, true, 1, 1},
        {"many addresses of one /24", 0, [](int i) { return "10.0.0." + std::to_string(100 + i % 100); }, demo, false,
         PasswordThrottle::kWideWrongTries, 4},
        {"/64s of one /48", 0, [](int i) { return "2001:db8:3:" + std::to_string(i) + "::1"; }, demo, false,
         PasswordThrottle::kWideWrongTries, 4},
        {"many accounts at one address", 0, one, [](int i) { return "name" + std::to_string(i); }, false,
         PasswordThrottle::kWrongTriesPerPlace, 4},
        {"many accounts known at one address", 0, one, [](int i) { return "name" + std::to_string(i); }, true,
         most, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PasswordThrottle fresh{[this] { return now; }};
        for (int i = 0; i < c.wrongBefore; ++i) fresh.wrong("demo", "10.0.0.9");
        now += fresh.waitLeft("demo", "10.0.0.9");
        int started = 0;
        for (int i = 0; i < most; ++i) started += fresh.startTry(c.account(i), c.at(i), c.known);
        EXPECT_EQ(started, c.inFlight);
        EXPECT_EQ(fresh.triesInFlight(), c.inFlight * c.counts) << "in each count that holds it";
        fresh.endTry(c.account(0), c.at(0), c.known, PasswordThrottle::Outcome::Uncounted);
        EXPECT_EQ(fresh.triesInFlight(), (c.inFlight - 1) * c.counts);
        EXPECT_TRUE(fresh.startTry(c.account(0), c.at(0), c.known)) << "the room a try that ended left";
        if (c.inFlight < most) EXPECT_FALSE(fresh.startTry(c.account(0), c.at(0), c.known));
    }
}

}  // namespace
