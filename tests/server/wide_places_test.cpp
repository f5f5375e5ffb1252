// The limiters on a clock of the test's own, at each level of a place: the
// one burst-and-rate bound they count with; strangers spread over many
// places of one wide place (the /64s of a /48, the addresses of a /24)
// stopped at the wide figure while another wide place is untouched; and a
// friend who logged in right at an address shared with a stranger keeps
// its own allowance of hashes there.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/commands.h"
#include "server/burst_rate.h"
#include "server/hash_rate.h"
#include "server/log_fold.h"
#include "server/password_throttle.h"
#include "server/registration_limit.h"
#include "server/world/passwords.h"
#include "tests/server/server_fixture.h"

namespace {

using DevServer::BurstPace;
using DevServer::BurstRate;
using DevServer::HashRate;
using DevServer::LogFold;
using DevServer::PasswordThrottle;
using DevServer::RegistrationLimit;

TEST(BurstRateTest, ABurstThenOneEachStep) {
    const BurstPace pace{3, 100};
    BurstRate rate;
    int64_t now = 5000;
    int passed = 0;
    for (int i = 0; i < 5; ++i)
        if (rate.passes(now, pace)) rate.take(now, pace), ++passed;
    EXPECT_EQ(passed, 3) << "the burst";
    EXPECT_FALSE(rate.rested(now));
    now += 99;
    EXPECT_FALSE(rate.passes(now, pace)) << "a moment early";
    now += 1;
    EXPECT_TRUE(rate.passes(now, pace));
    rate.take(now, pace);
    EXPECT_FALSE(rate.passes(now, pace));
    now += 3 * 100;
    EXPECT_TRUE(rate.rested(now)) << "whole again after the burst's steps";
    passed = 0;
    for (int i = 0; i < 5; ++i)
        if (rate.passes(now, pace)) rate.take(now, pace), ++passed;
    EXPECT_EQ(passed, 3) << "no more than a burst however long it rested";
}

// The i-th place of one wide place: a /64 of one /48, or an address of one /24.
std::string placeOf(bool ipv6, int i) {
    char text[48];
    if (ipv6) std::snprintf(text, sizeof text, "2001:db8:7:%x::1", i);
    else std::snprintf(text, sizeof text, "10.7.7.%d", i + 1);
    return text;
}

// Each limiter, fresh on the clock given; `once` makes one try from a
// place (the i-th) and says whether it was let through.
struct Limiter {
    const char* what;
    int wideFigure;
    std::function<std::function<bool(const std::string& address, int i)>(std::function<int64_t()> clock)> make;
};

TEST(WidePlaces, ManyPlacesOfOneWidePlaceStopAtItsFigureAnotherIsUntouched) {
    const Limiter limiters[] = {
        {"hashes, a new account from each place", HashRate::kWideBurst,
         [](std::function<int64_t()> clock) {
             auto rate = std::make_shared<HashRate>(clock);
             return [rate](const std::string& address, int i) {
                 return rate->take("farmer" + std::to_string(i), address) == HashRate::Refused::None;
             };
         }},
        {"registrations", RegistrationLimit::kMostPerWidePlace,
         [](std::function<int64_t()> clock) {
             auto limit = std::make_shared<RegistrationLimit>(clock);
             return [limit](const std::string& address, int) {
                 if (!limit->mayRegister(address)) return false;
                 limit->made(address);
                 return true;
             };
         }},
        {"wrong passwords for one account", PasswordThrottle::kWideWrongTries,
         [](std::function<int64_t()> clock) {
             auto throttle = std::make_shared<PasswordThrottle>(clock);
             return [throttle](const std::string& address, int) {
                 if (throttle->waitLeft("friend", address) > 0) return false;
                 throttle->wrong("friend", address);
                 return true;
             };
         }},
        {"wrong passwords over all accounts", PasswordThrottle::kWrongTriesPerWidePlace,
         [](std::function<int64_t()> clock) {
             auto throttle = std::make_shared<PasswordThrottle>(clock);
             return [throttle](const std::string& address, int i) {
                 const std::string account = "farmer" + std::to_string(i);
                 if (throttle->waitLeft(account, address) > 0) return false;
                 throttle->wrong(account, address);
                 return true;
             };
         }},
        {"log lines", LogFold::kWidePlaceBurst,
         [](std::function<int64_t()> clock) {
             auto written = std::make_shared<int>(0);
             auto fold = std::make_shared<LogFold>([written](const std::string&) { ++*written; }, clock);
             return [fold, written](const std::string& address, int) {
                 const int before = *written;
                 fold->line(address, "command 1006 player -: refused");
                 return *written > before;
             };
         }},
    };
    for (const Limiter& limiter : limiters) {
        for (const bool ipv6 : {true, false}) {
            SCOPED_TRACE(std::string(limiter.what) + (ipv6 ? ", /64s of one /48" : ", addresses of one /24"));
            int64_t now = 1000000;
            const auto once = limiter.make([&now] { return now; });
            int passed = 0;
            for (int i = 0; i < limiter.wideFigure + 20; ++i) passed += once(placeOf(ipv6, i), i);
            EXPECT_EQ(passed, limiter.wideFigure) << "one try from each place, the wide place's figure";
            EXPECT_FALSE(once(placeOf(ipv6, limiter.wideFigure + 50), 9999)) << "a fresh place inside it";
            EXPECT_TRUE(once(ipv6 ? "2001:db8:8::1" : "10.7.8.1", 9998)) << "a place in another wide place";
        }
    }
}

// A friend shares an address with a stranger who logs in back to back to
// accounts of its own: the friend, who logged in right there before, is
// served at its own pace, every time with its hash; a guesser of the
// friend's account there gets the account's own tries (kWrongTries) of the
// friend's allowance, in parallel or not, then the account waits.
class FriendAtASharedAddress : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        realTime = 1700000000000;
        change([&](DevServer::World& world) {
            world.createAccount("friend", DevServer::cipherOf("secret1", Korrin::kLoginKeyText));
            for (int i = 0; i < kStrangerAccounts; ++i)
                world.createAccount("stranger" + std::to_string(i), DevServer::cipherOf("secret1", Korrin::kLoginKeyText));
        });
        DevServer::setHashHook([this] { ++hashes; });
    }
    void TearDown() override { DevServer::setHashHook(nullptr); }

    uint32_t login(const std::string& account, const std::string& password, const std::string& from = kShared) {
        Korrin::GPcUserLoginParam p;
        p.account = account;
        p.password = DevServer::cipherOf(password, Korrin::kLoginKeyText);
        ServerTest::RawClient anyone(1);
        return answer(anyone, p, from).errorCode;
    }
    // A login started as the front starts one, its rounds then run (or the
    // answer dropped) by the test: requests at work at once.
    std::unique_ptr<DevServer::GameService::Answer> started(const std::string& account, const std::string& password,
                                                            const std::string& from = kShared) {
        Korrin::GPcUserLoginParam p;
        p.account = account;
        p.password = DevServer::cipherOf(password, Korrin::kLoginKeyText);
        ServerTest::RawClient anyone(1);
        return service.start(anyone.content(nullptr, p), std::string(), from);
    }
    static uint32_t codeOf(const DevServer::GameService::Answer& a) { return ServerTest::answeredWith(a.reply()).errorCode; }

    static constexpr const char* kShared = "2001:db8:9:1::1";
    static constexpr int kStrangerAccounts = 12;
    std::atomic<int> hashes{0};
};

TEST_F(FriendAtASharedAddress, TheFriendKeepsItsOwnAllowance) {
    ASSERT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    int strangerServed = 0, strangerRefused = 0;
    // Four minutes: the stranger logs in to its four accounts each second,
    // the friend once a minute.
    constexpr int kMinutes = 4;
    for (int second = 1; second <= kMinutes * 60; ++second) {
        realTime += 1000;
        for (int i = 0; i < 4; ++i) {
            const uint32_t code = login("stranger" + std::to_string(i), "secret1");
            strangerServed += code == kStatusSuccess;
            strangerRefused += code == kStatusServerOverloaded;
        }
        if (second % 60 == 0) {
            const int before = hashes.load();
            EXPECT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess))
                << second << ": " << lines.back();
            EXPECT_EQ(hashes.load(), before + 1) << "its own hash";
        }
    }
    EXPECT_GT(strangerRefused, 0);
    EXPECT_LE(strangerServed, 4 * (HashRate::kKnownBurst + kMinutes * 60000 / HashRate::kKnownEveryMs) +
                                  HashRate::kPlaceBurst + kMinutes * 12)
        << "its own accounts' pace and the place's new tries, no more";

    // A guesser of the friend's account there, the place's new tries spent:
    // the account's own tries at most, from the friend's allowance, then
    // the account waits there (the friend too), the pair still known.
    for (int i = 0; service.hashRate().take("someone" + std::to_string(i), kShared) == HashRate::Refused::None; ++i) {
    }
    const int before = hashes.load();
    for (int i = 0; i < 2 * PasswordThrottle::kWrongTries; ++i) {
        const uint32_t code = login("friend", "guess" + std::to_string(i));
        EXPECT_TRUE(code == kStatusWrongPassword || code == kStatusServerOverloaded) << code;
    }
    EXPECT_LE(hashes.load(), before + PasswordThrottle::kWrongTries) << "hashes made for the guesser";
    EXPECT_TRUE(service.hashRate().known("friend", kShared));
    EXPECT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusServerOverloaded)) << "the account's wait";
    realTime += PasswordThrottle::kFirstWaitMs;
    EXPECT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
}

// One wrong password for the friend's account from its own address, then a
// stranger there logging in back to back to twelve accounts of its own,
// past their own allowances into the place's: the friend, known there,
// logs in every time (each four seconds from the tenth, within its own
// allowance).
TEST_F(FriendAtASharedAddress, OneWrongPasswordThenStrangersBackToBackCostTheFriendNothing) {
    ASSERT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    realTime += HashRate::kKnownEveryMs;
    ASSERT_EQ(login("friend", "guess12"), static_cast<uint32_t>(kStatusWrongPassword)) << lines.back();
    int friendServed = 0;
    for (int second = 1; second <= 26; ++second) {
        realTime += 1000;
        for (int i = 0; i < kStrangerAccounts; ++i) login("stranger" + std::to_string(i), "secret1");
        if (second >= 10 && second % 4 == 2) {
            const uint32_t code = login("friend", "secret1");
            EXPECT_EQ(code, static_cast<uint32_t>(kStatusSuccess)) << second << ": " << lines.back();
            friendServed += code == kStatusSuccess;
        }
    }
    EXPECT_EQ(friendServed, 5);
}

// Guesses of the friend's account whose requests end before their check
// (their clients gone): a hash never made is given back, one made counts
// as a wrong password; neither leaves the friend's allowance spent while
// its account does not wait.
TEST_F(FriendAtASharedAddress, TriesDroppedBeforeTheirCheckLeaveTheAllowanceWhole) {
    ASSERT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    struct Case {
        const char* what;
        bool hashMade;  // dropped after its hash was worked out
        int drops;
        bool waits;     // the account waits after them
    } cases[] = {
        {"dropped before the hash", false, 4 * HashRate::kKnownBurst, false},
        {"dropped after the hash, fewer than the account's tries", true, PasswordThrottle::kWrongTries - 1, false},
        {"dropped after the hash, as many as the account's tries", true, PasswordThrottle::kWrongTries, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        realTime += PasswordThrottle::kWindowMs + HashRate::kKnownBurst * HashRate::kKnownEveryMs;
        const int before = hashes.load();
        for (int i = 0; i < c.drops; ++i) {
            auto guess = started("friend", "guess" + std::to_string(i));
            service.runRound(*guess);
            ASSERT_FALSE(guess->done()) << "put off for its hash: " << codeOf(*guess);
            if (c.hashMade) DevServer::GameService::finishPasswords(*guess);
        }
        EXPECT_EQ(hashes.load() - before, c.hashMade ? c.drops : 0);
        EXPECT_EQ(service.passwordThrottle().triesInFlight(), 0);
        EXPECT_EQ(service.passwordThrottle().waitLeft("friend", kShared, true) > 0, c.waits);
        if (c.waits) continue;
        for (int i = 0; i < HashRate::kKnownBurst - (c.hashMade ? c.drops : 0); ++i)
            EXPECT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << i << ": " << lines.back();
    }
}

// Guesses of the friend's account sent at once: no more hashes than the
// account's own tries, as one after another; the rest refused unchecked,
// busy, their hashes never made.
TEST_F(FriendAtASharedAddress, GuessesInParallelStopAtTheAccountsTries) {
    ASSERT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    const int before = hashes.load();
    std::vector<std::unique_ptr<DevServer::GameService::Answer>> guesses;
    for (int i = 0; i < 3 * HashRate::kKnownBurst; ++i) guesses.push_back(started("friend", "guess" + std::to_string(i)));
    for (auto& guess : guesses) service.runRound(*guess);
    for (auto& guess : guesses)
        if (!guess->done()) DevServer::GameService::finishPasswords(*guess);
    int wrong = 0, busy = 0;
    for (auto& guess : guesses) {
        service.runRound(*guess);
        ASSERT_TRUE(guess->done());
        wrong += codeOf(*guess) == kStatusWrongPassword;
        busy += codeOf(*guess) == kStatusServerOverloaded;
    }
    EXPECT_EQ(hashes.load() - before, PasswordThrottle::kWrongTries);
    EXPECT_EQ(wrong, PasswordThrottle::kWrongTries);
    EXPECT_EQ(busy, 3 * HashRate::kKnownBurst - PasswordThrottle::kWrongTries);
    EXPECT_GT(service.passwordThrottle().waitLeft("friend", kShared, true), 0) << "then the account waits";
}

// Strangers elsewhere in the friend's /24 or /48 guessing its account:
// the friend, known at its own address, never waits; anyone else in the
// wide place is held at the wide figure.
TEST_F(FriendAtASharedAddress, StrangersElsewhereInItsWidePlaceNeverMakeTheFriendWait) {
    struct Case {
        const char* friendAt;
        std::function<std::string(int)> stranger;  // the i-th stranger's address
        const char* someoneElse;
    } cases[] = {
        {"10.9.9.1", [](int i) { return "10.9.9." + std::to_string(10 + i % 4); }, "10.9.9.50"},
        {"2001:db8:9:100::1", [](int i) { return "2001:db8:9:" + std::to_string(200 + i % 4) + "::1"; },
         "2001:db8:9:300::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friendAt);
        ASSERT_EQ(login("friend", "secret1", c.friendAt), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
        for (int i = 0; i < PasswordThrottle::kWideWrongTries; ++i)
            login("friend", "guess" + std::to_string(i), c.stranger(i));
        EXPECT_EQ(login("friend", "secret1", c.someoneElse), static_cast<uint32_t>(kStatusServerOverloaded))
            << "the wide place's wait, for anyone else: " << lines.back();
        for (int i = 0; i < 4; ++i) {
            realTime += 10000;
            EXPECT_EQ(login("friend", "secret1", c.friendAt), static_cast<uint32_t>(kStatusSuccess))
                << i << ": " << lines.back();
        }
    }
}

}  // namespace

namespace {

// A stranger's wrong passwords over other names at the shared address start
// the address's wait: the friend, known there, is not held by it; an
// account without that standing is, unchecked, with the busy code; a
// stranger guessing the friend's own account still makes it wait.
TEST_F(FriendAtASharedAddress, TheAddressWaitHoldsNoKnownPair) {
    ASSERT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    for (int i = 0; i < PasswordThrottle::kWrongTriesPerPlace; ++i) {
        realTime += HashRate::kPlaceEveryMs;
        login("nobody" + std::to_string(i), "guess");
    }
    ASSERT_GT(service.passwordThrottle().waitLeft("stranger0", kShared), 0);
    EXPECT_EQ(login("stranger0", "secret1"), static_cast<uint32_t>(kStatusServerOverloaded)) << lines.back();
    EXPECT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    for (int i = 0; i < PasswordThrottle::kWrongTries; ++i) service.passwordThrottle().wrong("friend", kShared);
    EXPECT_EQ(login("friend", "secret1"), static_cast<uint32_t>(kStatusServerOverloaded)) << "its own account's wait";
}

}  // namespace
