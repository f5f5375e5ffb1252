// Password hashes bounded by place and by account at a place, right
// passwords too: on a clock of the test's own for the rate alone, then
// through the game's requests, where a hash past the rate is refused before
// it is made (the hashes made are counted).
#include "server/hash_rate.h"
#include "server/password_throttle.h"
#include "server/registration_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "client/net/social_request_params.h"
#include "client/net/request_params.h"
#include "protocol/commands.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "tests/server/server_fixture.h"

namespace {

using DevServer::HashRate;
using Refused = DevServer::HashRate::Refused;

constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond;

class Hashes : public ::testing::Test {
protected:
    // `n` hashes for `account` from `address` at once; how many were let through.
    int take(int n, const std::string& account, const std::string& address = "10.0.0.9") {
        int taken = 0;
        for (int i = 0; i < n; ++i) taken += rate.take(account, address) == Refused::None;
        return taken;
    }

    int64_t now = 1000000;
    HashRate rate{[this] { return now; }};
};

// A place's burst, over any accounts, then one each kPlaceEveryMs; another
// place is not touched.
TEST_F(Hashes, APlaceHasABurstThenItsPace) {
    for (int i = 0; i < HashRate::kPlaceBurst; ++i)
        EXPECT_EQ(rate.take("farmer" + std::to_string(i), "10.0.0.9"), Refused::None) << i;
    EXPECT_EQ(rate.take("farmer99", "10.0.0.9"), Refused::Place);
    EXPECT_FALSE(rate.mayHash("farmer99", "10.0.0.9"));
    EXPECT_TRUE(rate.mayHash("farmer99", "10.0.0.8"));
    EXPECT_EQ(rate.take("farmer0", "10.0.0.8"), Refused::None) << "another place";
    now += HashRate::kPlaceEveryMs - 1;
    EXPECT_EQ(rate.take("farmer99", "10.0.0.9"), Refused::Place) << "a moment early";
    now += 1;
    EXPECT_EQ(rate.take("farmer99", "10.0.0.9"), Refused::None);
    EXPECT_EQ(rate.take("farmer98", "10.0.0.9"), Refused::Place);
    // Asked every second for ten minutes: twelve a minute, no more.
    int taken = 0;
    for (int64_t t = 0; t < 10 * kMinute; t += kSecond) {
        now += kSecond;
        taken += take(1, "farmer" + std::to_string(t % 7));
    }
    EXPECT_EQ(taken, static_cast<int>(10 * kMinute / HashRate::kPlaceEveryMs));
}

// One account at a place has a burst of its own, then one each
// kAccountEveryMs; its other accounts and the same account elsewhere are
// not touched, nor is the account's owner at home by a stranger.
TEST_F(Hashes, AnAccountAtAPlaceHasABurstThenItsPace) {
    EXPECT_EQ(take(HashRate::kAccountBurst, "demo"), HashRate::kAccountBurst);
    EXPECT_EQ(rate.take("demo", "10.0.0.9"), Refused::Account);
    EXPECT_EQ(rate.take("demo2", "10.0.0.9"), Refused::None) << "another account of the place";
    EXPECT_EQ(rate.take("demo", "10.0.0.8"), Refused::None) << "the account elsewhere";
    now += HashRate::kAccountEveryMs;
    EXPECT_EQ(rate.take("demo", "10.0.0.9"), Refused::None);
    EXPECT_EQ(rate.take("demo", "10.0.0.9"), Refused::Account);
    // An IPv6 address counts by its /64.
    EXPECT_EQ(take(HashRate::kAccountBurst, "demo", "2001:db8:1:2::1"), HashRate::kAccountBurst);
    EXPECT_EQ(rate.take("demo", "2001:db8:1:2:ffff::7"), Refused::Account);
    EXPECT_EQ(rate.take("demo", "2001:db8:1:3::1"), Refused::None);
}

// Four players behind one router over a day: each logs in at the evening's
// start, two of them mistyping twice, all within a minute; each game's
// session refresh every 19 minutes; a page's top-up now and then. Nothing
// is ever refused.
TEST_F(Hashes, AHouseholdIsNeverRefused) {
    const std::vector<std::string> players = {"mum", "dad", "kid1", "kid2"};
    int refused = 0;
    for (int evening = 0; evening < 3; ++evening) {
        for (std::size_t p = 0; p < players.size(); ++p) {
            const int tries = p < 2 ? 3 : 1;
            for (int t = 0; t < tries; ++t, now += 2 * kSecond)
                refused += rate.take(players[p], "192.168.7.1") != Refused::None;
        }
        for (int minute = 0; minute < 4 * 60; ++minute, now += kMinute) {
            if (minute % 19 == 18)
                for (const std::string& player : players) refused += rate.take(player, "192.168.7.1") != Refused::None;
            if (minute % 60 == 30) refused += rate.take("mum", "192.168.7.1") != Refused::None;
        }
        now += 20 * 60 * kMinute;
    }
    EXPECT_EQ(refused, 0);
}

// What it keeps is bounded by places: a record goes once its hashes have
// come back whole, a place keeps kMostAccountsPerPlace accounts at most
// (new names past it make room, never a way past the place's own bound),
// and the places kept stay within kMostPlaces.
TEST_F(Hashes, WhatItKeepsIsBoundedByPlaces) {
    EXPECT_EQ(take(1, "demo", "10.0.0.1"), 1);
    EXPECT_EQ(rate.placesKept(), 2u) << "the place and its wide place";
    now += HashRate::kAccountEveryMs;
    EXPECT_EQ(take(1, "demo", "10.0.0.2"), 1);
    EXPECT_EQ(take(1, "demo", "10.0.0.3"), 1);
    EXPECT_EQ(rate.placesKept(), 3u) << "the first, whole again, forgotten";

    for (int i = 0; i < 3 * static_cast<int>(HashRate::kMostAccountsPerPlace) + HashRate::kPlaceBurst; ++i)
        take(1, "name" + std::to_string(i), "10.0.0.4");
    EXPECT_LE(rate.accountRecordsKept(), 2 + HashRate::kMostAccountsPerPlace);
    EXPECT_EQ(rate.take("another", "10.0.0.4"), Refused::Place) << "new names never pass the place's bound";

    for (std::size_t i = 0; i < HashRate::kMostPlaces + 100; ++i)
        rate.take("demo", "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
                              std::to_string(i % 256));
    EXPECT_LE(rate.placesKept(), HashRate::kMostPlaces);
    now += HashRate::kPlaceBurst * HashRate::kPlaceEveryMs;
    for (int i = 0; i < 3; ++i) take(1, "demo", "10.200.0." + std::to_string(i));
    EXPECT_LE(rate.placesKept(), HashRate::kMostPlaces) << "whole ones go as new ones come";
}

// A known pair's allowance, against what others at its place do short of
// guessing its account: nothing below ends or spends it; a wrong password
// for it leaves it known (the account's own tries count that).
TEST_F(Hashes, NothingDoneByOthersEndsOrSpendsAKnownPair) {
    struct Case {
        const char* what;
        std::function<void(HashRate&)> others;
    };
    const Case cases[] = {
        {"a wrong password for it, then other accounts back to back",
         [](HashRate& r) {
             r.tried(false, "friend", "10.0.0.9");
             for (int i = 0; i < 3 * HashRate::kPlaceBurst; ++i) r.take("stranger" + std::to_string(i % 12), "10.0.0.9");
         }},
        {"its hashes taken and given back, never made",
         [](HashRate& r) {
             for (int i = 0; i < 3 * HashRate::kKnownBurst; ++i) {
                 HashRate::Taken taken;
                 ASSERT_EQ(r.take("friend", "10.0.0.9", &taken), Refused::None) << i;
                 r.giveBack(taken);
             }
         }},
        {"the place's hashes spent by new names",
         [](HashRate& r) {
             for (int i = 0; i < 3 * HashRate::kPlaceBurst; ++i) r.take("name" + std::to_string(i), "10.0.0.9");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HashRate fresh{[this] { return now; }};
        fresh.tried(true, "friend", "10.0.0.9");
        c.others(fresh);
        EXPECT_TRUE(fresh.known("friend", "10.0.0.9"));
        for (int i = 0; i < HashRate::kKnownBurst; ++i)
            EXPECT_EQ(fresh.take("friend", "10.0.0.9"), Refused::None) << i << ": the pair's whole burst";
    }
}

// A hash given back is as if never taken, at every level it was counted
// at: the place, the wide place and the account's, or the pair's alone.
TEST_F(Hashes, AHashGivenBackIsAsIfNeverTaken) {
    for (int i = 0; i < 4 * HashRate::kWideBurst; ++i) {
        HashRate::Taken taken;
        ASSERT_EQ(rate.take("farmer", "10.0.0.9", &taken), Refused::None) << i;
        EXPECT_TRUE(taken.taken);
        EXPECT_FALSE(taken.known);
        rate.giveBack(taken);
    }
    EXPECT_EQ(take(HashRate::kAccountBurst + 1, "farmer"), HashRate::kAccountBurst) << "the account's burst whole";
    HashRate::Taken refused;
    for (int i = 0; i < HashRate::kPlaceBurst; ++i) rate.take("other" + std::to_string(i), "10.0.0.9", &refused);
    ASSERT_EQ(rate.take("farmer2", "10.0.0.9", &refused), Refused::Place);
    EXPECT_FALSE(refused.taken) << "a refusal took nothing to give back";
}

// A step given back comes back only to the bucket that paid it, and only
// while that bucket has not rested whole since: not after it rested and
// was spent again, nor to a record forgotten and made anew. Each case takes
// a first hash, spends the bucket it came from to its bound, then gives
// the first back: one more hash passes from that bucket only where the
// step truly came back.
TEST_F(Hashes, AStepComesBackOnlyToTheBucketThatPaidIt) {
    static constexpr char kAt[] = "10.0.0.9";
    using Step = std::function<void(HashRate&)>;
    // `n` hashes for `account` ("": a new name each).
    const auto hashes = [](std::string account, int n) -> Step {
        return [account, n](HashRate& r) {
            for (int i = 0; i < n; ++i) r.take(account.empty() ? "other" + std::to_string(i) : account, kAt);
        };
    };
    const auto after = [this](int64_t restMs, Step then) -> Step {
        return [this, restMs, then](HashRate& r) {
            now += restMs;
            then(r);
        };
    };
    const Step nothing = [](HashRate&) {};
    const Step asKnown = [](HashRate& r) { r.tried(true, "friend", kAt); };
    const auto placePasses = [](HashRate& r) { return r.take("another", kAt) == Refused::None; };
    const auto farmerPasses = [](HashRate& r) { return r.take("farmer", kAt) == Refused::None; };
    const auto pairPasses = [](HashRate& r) {
        HashRate::Taken taken;
        return r.take("friend", kAt, &taken) == Refused::None && taken.known;
    };
    struct Case {
        const char* what;
        Step before;
        const char* first;  // the account of the hash given back
        Step meanwhile;     // the bucket spent to its bound, after a rest or not
        std::function<bool(HashRate&)> onePast;
        bool comesBack;
    };
    const Case cases[] = {
        {"the place's, spent at once", nothing, "farmer", hashes("", HashRate::kPlaceBurst - 1), placePasses, true},
        // The farmer's own bucket, whole later, keeps the place's record.
        {"the place's, rested whole and spent again", nothing, "farmer",
         after(HashRate::kPlaceEveryMs, hashes("", HashRate::kPlaceBurst)), placePasses, false},
        {"the place's, its record forgotten and made anew", nothing, "farmer",
         after(HashRate::kAccountEveryMs, hashes("", HashRate::kPlaceBurst)), placePasses, false},
        {"the account's, spent at once", nothing, "farmer", hashes("farmer", HashRate::kAccountBurst - 1),
         farmerPasses, true},
        // Others' hashes before keep the place's record past the farmer's rest.
        {"the account's, rested whole and spent again", hashes("", 3), "farmer",
         after(HashRate::kAccountEveryMs, hashes("farmer", HashRate::kAccountBurst)), farmerPasses, false},
        {"a known pair's, spent at once", asKnown, "friend", hashes("friend", HashRate::kKnownBurst - 1), pairPasses,
         true},
        {"a known pair's, rested whole and spent again", asKnown, "friend",
         after(HashRate::kKnownEveryMs, hashes("friend", HashRate::kKnownBurst)), pairPasses, false},
        // Unused too long, the pair is forgotten at its next look-up; a
        // right password makes it anew.
        {"a known pair's, forgotten and made anew", asKnown, "friend",
         after(HashRate::kKnownForgottenMs,
               [spend = hashes("friend", HashRate::kKnownBurst)](HashRate& r) {
                   EXPECT_FALSE(r.known("friend", kAt));
                   r.tried(true, "friend", kAt);
                   spend(r);
               }),
         pairPasses, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HashRate fresh{[this] { return now; }};
        c.before(fresh);
        HashRate::Taken first;
        ASSERT_EQ(fresh.take(c.first, kAt, &first), Refused::None);
        c.meanwhile(fresh);
        ASSERT_FALSE(c.onePast(fresh)) << "spent to its bound";
        fresh.giveBack(first);
        EXPECT_EQ(c.onePast(fresh), c.comesBack);
    }
}

// Through the game's requests and the service's clock: every request that
// asks for a hash counts, and one past the rate is refused before its hash
// is made, unchecked: with the busy code (never a wrong password) or, for
// a registration, a text of its own; the log line says why.
class HashRateService : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        realTime = 1700000000000;
        DevServer::setHashHook([this] { ++hashes; });
    }
    void TearDown() override { DevServer::setHashHook(nullptr); }

    std::atomic<int> hashes{0};
};

TEST_F(HashRateService, HashesPastTheRateAreRefusedBeforeTheyAreMade) {
    using namespace DemoCatalog;
    using DevServer::cipherOf;
    using Korrin::kLoginKeyText;
    int registered = 0;
    // A right password makes its account known at the place: its hashes
    // after the first count against the known pair's own bucket, then
    // against what the account's bucket there has left.
    constexpr int kKnownAfterTheFirst = 1 + HashRate::kKnownBurst + HashRate::kAccountBurst - 1;
    struct Case {
        const char* what;
        std::function<ServerTest::RawReply(const std::string& address)> ask;
        uint32_t answered;  // its code while the rate lets it through
        uint32_t refused;   // past the rate
        int burst;          // hashes let through at once from one address
        int spent = 0;      // hashes the address had made for other accounts before
    } cases[] = {
        {"1006 login",
         [&](const std::string& address) {
             Korrin::GPcUserLoginParam p;
             p.account = kAccount;
             p.password = cipherOf(kPassword, kLoginKeyText);
             ServerTest::RawClient anyone(1);
             return answer(anyone, p, address);
         },
         kStatusSuccess, kStatusServerOverloaded, kKnownAfterTheFirst},
        {"1008 session refresh",
         [&](const std::string& address) {
             Korrin::GUserLoginParam p;
             std::snprintf(p.account, sizeof p.account, "%s", kAccount);
             p.loginFlag = 1;
             p.password = cipherOf(kPassword, kLoginKeyText);
             ServerTest::RawClient anyone(1);
             return answer(anyone, p, address);
         },
         kStatusSuccess, kStatusServerOverloaded, kKnownAfterTheFirst},
        {"1020 login",
         [&](const std::string& address) {
             Korrin::GLoginWithAccountParam p;
             std::snprintf(p.account, sizeof p.account, "%s", kAccount);
             std::snprintf(p.password, sizeof p.password, "%s", cipherOf(kPassword, kLoginKeyText).c_str());
             ServerTest::RawClient anyone(1);
             return answer(anyone, p, address);
         },
         kStatusSuccess, kStatusServerOverloaded, kKnownAfterTheFirst},
        {"7013 password check",
         [&](const std::string& address) {
             ServerTest::RawClient me = as(kPlayerId);
             Korrin::GCheckPasswordParam p;
             std::snprintf(p.account, sizeof p.account, "%s", kAccount);
             std::snprintf(p.password, sizeof p.password, "%s", cipherOf(kPassword, me.session().c_str()).c_str());
             p.value = kPlayerId;
             return answer(me, p, address);
         },
         kStatusSuccess, kStatusServerOverloaded, kKnownAfterTheFirst},
        {"4004 payment password",
         [&](const std::string& address) {
             ServerTest::RawClient me = as(kPlayerId);
             Korrin::GBuyByRMBParam p;
             p.goodsId = 40003;
             p.count = 1;
             std::snprintf(p.password, sizeof p.password, "%s", cipherOf(kPayPassword, me.session().c_str()).c_str());
             return answer(me, p, address);
         },
         kStatusSuccess, kStatusServerOverloaded, HashRate::kAccountBurst},
        {"7016 registration, a new account each",
         [&](const std::string& address) {
             Korrin::GRegisterAccountParam p;
             std::snprintf(p.account, sizeof p.account, "newfarmer%d", registered++);
             std::snprintf(p.password, sizeof p.password, "%s", cipherOf("secret1", kLoginKeyText).c_str());
             ServerTest::RawClient anyone(1);
             return answer(anyone, p, address);
         },
         // The place's burst, most of it spent: the registrations' own
         // bound (as many an hour) is not what refuses.
         kStatusSuccess, kStatusServerText, 5, HashRate::kPlaceBurst - 5},
    };
    int place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string address = "10.0.1." + std::to_string(++place);
        for (int i = 0; i < c.spent; ++i) service.hashRate().take("other" + std::to_string(i), address);
        for (int i = 0; i < c.burst; ++i) {
            const int before = hashes.load();
            EXPECT_EQ(c.ask(address).errorCode, c.answered) << i << ": " << lines.back();
            EXPECT_EQ(hashes.load(), before + 1) << i << ": one hash each";
        }
        const int before = hashes.load();
        const ServerTest::RawReply past = c.ask(address);
        EXPECT_EQ(past.errorCode, c.refused) << lines.back();
        EXPECT_EQ(hashes.load(), before) << "a hash made past the rate";
        if (c.refused == kStatusServerText) EXPECT_NE(past.body.find(HashRate::kRefusal), std::string::npos);
        EXPECT_NE(lines.back().find("its hash refused"), std::string::npos) << lines.back();
        // The same request from another address is served as before.
        EXPECT_EQ(c.ask("10.0.2." + std::to_string(place)).errorCode, c.answered) << lines.back();
    }
}

// A place's hashes over many accounts are bounded too, and its logins past
// it are refused before they wait for the world: none of them is run under
// the world's lock, nor hashed.
TEST_F(HashRateService, APlacesLoginsPastItsRateWaitForNothing) {
    using DevServer::cipherOf;
    std::vector<std::string> accounts;
    change([&](DevServer::World& world) {
        for (int i = 0; i < HashRate::kPlaceBurst + 5; ++i) {
            accounts.push_back("farmer" + std::to_string(i));
            world.createAccount(accounts.back(), cipherOf("secret1", Korrin::kLoginKeyText));
        }
    });
    auto login = [&](const std::string& account, const std::string& address) {
        Korrin::GPcUserLoginParam p;
        p.account = account;
        p.password = cipherOf("secret1", Korrin::kLoginKeyText);
        ServerTest::RawClient anyone(1);
        return answer(anyone, p, address).errorCode;
    };
    hashes = 0;
    for (int i = 0; i < HashRate::kPlaceBurst; ++i)
        EXPECT_EQ(login(accounts[static_cast<std::size_t>(i)], "10.0.3.1"), static_cast<uint32_t>(kStatusSuccess))
            << i << ": " << lines.back();
    EXPECT_EQ(hashes.load(), HashRate::kPlaceBurst);
    for (int i = HashRate::kPlaceBurst; i < HashRate::kPlaceBurst + 5; ++i) {
        EXPECT_EQ(login(accounts[static_cast<std::size_t>(i)], "10.0.3.1"), static_cast<uint32_t>(kStatusServerOverloaded));
        EXPECT_NE(lines.back().find("before the lock"), std::string::npos) << lines.back();
    }
    EXPECT_EQ(hashes.load(), HashRate::kPlaceBurst);
    EXPECT_EQ(login(accounts.back(), "10.0.3.2"), static_cast<uint32_t>(kStatusSuccess)) << "another place";
    realTime += HashRate::kPlaceEveryMs;
    EXPECT_EQ(login(accounts.back(), "10.0.3.1"), static_cast<uint32_t>(kStatusSuccess)) << "its pace";
}

// Logins whose tries wait, and registrations past their places' bound, are
// refused before they wait for the world as well: strangers guessing or
// registering in a loop take none of the world's turns.
TEST_F(HashRateService, WaitingTriesAndRegistrationsPastTheirBoundWaitForNothing) {
    using DevServer::cipherOf;
    change([&](DevServer::World& world) { world.createAccount("farmer", cipherOf("secret1", Korrin::kLoginKeyText)); });
    auto login = [&](const char* password, const std::string& address) {
        Korrin::GPcUserLoginParam p;
        p.account = "farmer";
        p.password = cipherOf(password, Korrin::kLoginKeyText);
        ServerTest::RawClient anyone(1);
        return answer(anyone, p, address).errorCode;
    };
    for (int i = 0; i < DevServer::PasswordThrottle::kWrongTries; ++i)
        EXPECT_EQ(login("wrong12", "10.0.5.1"), static_cast<uint32_t>(kStatusWrongPassword)) << lines.back();
    EXPECT_EQ(login("secret1", "10.0.5.1"), static_cast<uint32_t>(kStatusServerOverloaded));
    EXPECT_NE(lines.back().find("before the lock, tries wait"), std::string::npos) << lines.back();
    EXPECT_EQ(login("secret1", "10.0.6.1"), static_cast<uint32_t>(kStatusSuccess)) << "from elsewhere";

    int registered = 0;
    auto registration = [&](const std::string& address) {
        Korrin::GRegisterAccountParam p;
        std::snprintf(p.account, sizeof p.account, "newfarmer%d", registered++);
        std::snprintf(p.password, sizeof p.password, "%s", cipherOf("secret1", Korrin::kLoginKeyText).c_str());
        ServerTest::RawClient anyone(1);
        return answer(anyone, p, address);
    };
    for (int i = 0; i < DevServer::RegistrationLimit::kMostPerPlace; ++i) {
        realTime += HashRate::kPlaceEveryMs;  // each within the hashes' pace
        EXPECT_EQ(registration("10.0.7.1").errorCode, static_cast<uint32_t>(kStatusSuccess)) << lines.back();
    }
    const ServerTest::RawReply past = registration("10.0.7.1");
    EXPECT_EQ(past.errorCode, static_cast<uint32_t>(kStatusServerText));
    EXPECT_NE(past.body.find(DevServer::RegistrationLimit::kRefusal), std::string::npos);
    EXPECT_NE(lines.back().find("register: refused before the lock"), std::string::npos) << lines.back();
}

}  // namespace
