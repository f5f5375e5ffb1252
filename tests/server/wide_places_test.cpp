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
// friend's account there gets at most one hash of the friend's allowance.
class FriendAtASharedAddress : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        realTime = 1700000000000;
        change([&](DevServer::World& world) {
            for (const char* account : {"friend", "stranger0", "stranger1", "stranger2", "stranger3"})
                world.createAccount(account, DevServer::cipherOf("secret1", Korrin::kLoginKeyText));
        });
        DevServer::setHashHook([this] { ++hashes; });
    }
    void TearDown() override { DevServer::setHashHook(nullptr); }

    uint32_t login(const std::string& account, const std::string& password) {
        Korrin::GPcUserLoginParam p;
        p.account = account;
        p.password = DevServer::cipherOf(password, Korrin::kLoginKeyText);
        ServerTest::RawClient anyone(1);
        return answer(anyone, p, kShared).errorCode;
    }

    static constexpr const char* kShared = "2001:db8:9:1::1";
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
    // one hash at most, from the friend's allowance, whose standing is then
    // lost until its next right password.
    for (int i = 0; service.hashRate().take("someone" + std::to_string(i), kShared) == HashRate::Refused::None; ++i) {
    }
    const int before = hashes.load();
    for (int i = 0; i < 5; ++i) {
        const uint32_t code = login("friend", "guess" + std::to_string(i));
        EXPECT_TRUE(code == kStatusWrongPassword || code == kStatusServerOverloaded) << code;
    }
    EXPECT_LE(hashes.load(), before + 1) << "hashes made for the guesser";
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
