// A password hash held by a request, on a clock of the test's own: how it
// ends is counted by what was known of it (never made: given back; a try
// made: counted by what its check found), and a try's end and its count
// are one step, whatever another thread starts meanwhile.
#include "server/pending_hash.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/hash_rate.h"
#include "server/password_throttle.h"

namespace {

using DevServer::HashRate;
using DevServer::PasswordThrottle;
using DevServer::PendingHash;

constexpr char kAt[] = "10.0.0.9";

// Five hashes of "demo" from one address, each held and then ended as the
// case says: what the throttle and the rate then hold. A hash never made
// is as if never taken; a try made counts as a wrong password only when
// its check found it wrong; a made hash stays spent.
TEST(PendingHashTest, AHashEndsCountedAsWhatWasKnownOfIt) {
    struct Case {
        const char* what;
        bool passwordTry;
        std::function<void(PendingHash&)> end;  // before it is dropped
        bool countsWrong;
        bool givenBack;
    };
    const auto checked = [](bool right) {
        return [right](PendingHash& hash) {
            hash.made(right);
            unsigned started = 0;
            EXPECT_TRUE(hash.checked(right, &started)) << "a try in flight, counted by its end";
        };
    };
    const Case cases[] = {
        {"a try dropped, its hash never made", true, [](PendingHash&) {}, false, true},
        {"a try dropped, made and found wrong", true, [](PendingHash& hash) { hash.made(false); }, true, false},
        {"a try dropped, made and found right", true, [](PendingHash& hash) { hash.made(true); }, false, false},
        {"a try checked and found wrong", true, checked(false), true, false},
        {"a try checked and found right", true, checked(true), false, false},
        {"a new account's hash dropped, never made", false, [](PendingHash&) {}, false, true},
        {"a new account's hash dropped, made", false, [](PendingHash& hash) { hash.made(std::nullopt); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HashRate rate{[] { return int64_t{1000000}; }};
        PasswordThrottle throttle{[] { return int64_t{1000000}; }};
        for (int i = 0; i < PasswordThrottle::kWrongTries; ++i) {
            PendingHash hash;
            std::string why;
            ASSERT_TRUE(hash.take(rate, &throttle, "demo", kAt, c.passwordTry, &why)) << i << ": " << why;
            EXPECT_EQ(throttle.triesInFlight() > 0, c.passwordTry);
            c.end(hash);
        }
        EXPECT_EQ(throttle.triesInFlight(), 0);
        EXPECT_EQ(throttle.waitLeft("demo", kAt) > 0, c.countsWrong) << "the account waits after five wrong";
        int left = 0;
        while (left <= HashRate::kAccountBurst && rate.take("demo", kAt) == HashRate::Refused::None) ++left;
        EXPECT_EQ(left, c.givenBack ? HashRate::kAccountBurst : HashRate::kAccountBurst - PasswordThrottle::kWrongTries)
            << "the account's hashes at the place left";
    }
}

// A right password forgets the account's wrong ones at the place: a try
// checked and found right does, in the step that ends it; a try dropped
// after its hash was found right does not, so that a request ended by a
// wait others' guesses began never ends that wait.
TEST(PendingHashTest, OnlyACheckedRightPasswordForgetsTheWrongOnes) {
    struct Case {
        const char* what;
        std::function<void(PendingHash&)> end;  // before it is dropped
        bool forgets;
    };
    const Case cases[] = {
        {"checked and found right",
         [](PendingHash& hash) {
             hash.made(true);
             unsigned started = 0;
             hash.checked(true, &started);
         },
         true},
        {"dropped, its hash found right", [](PendingHash& hash) { hash.made(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HashRate rate{[] { return int64_t{1000000}; }};
        PasswordThrottle throttle{[] { return int64_t{1000000}; }};
        for (int i = 0; i < PasswordThrottle::kWrongTries - 1; ++i) throttle.wrong("demo", kAt);
        {
            PendingHash hash;
            std::string why;
            ASSERT_TRUE(hash.take(rate, &throttle, "demo", kAt, true, &why)) << why;
            c.end(hash);
        }
        throttle.wrong("demo", kAt);
        EXPECT_EQ(throttle.waitLeft("demo", kAt) == 0, c.forgets) << "one wrong password more";
    }
}

// Five tries of one account in flight at one address, the figure; one of
// them ends, its hash made and found wrong (dropped, or checked), while
// another thread keeps starting a sixth. The sixth never gets in: not
// before the end (five in flight), not after it (one wrong, four in
// flight), and not between the try's end and its wrong password, which are
// one step. Each trial at a wide place of its own, so that none counts
// toward another's figures; the other thread tries each trial it sees a
// few times, from the moment it is set up, over the end; no trial waits
// for it.
TEST(PendingHashTest, ATrysEndAndItsWrongPasswordAreOneStep) {
    constexpr int kTrials = 1000, kTriesEach = 8;
    struct Case {
        const char* what;
        std::function<void(PendingHash&)> end;  // before it is dropped
    };
    const Case cases[] = {
        {"dropped", [](PendingHash&) {}},
        {"checked",
         [](PendingHash& hash) {
             unsigned started = 0;
             hash.checked(false, &started);
         }},
    };
    std::vector<std::string> addresses;
    for (int t = 0; t < kTrials; ++t)
        addresses.push_back("10." + std::to_string(t / 256) + "." + std::to_string(t % 256) + ".1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HashRate rate{[] { return int64_t{1000000}; }};
        PasswordThrottle throttle{[] { return int64_t{1000000}; }};
        std::atomic<int> latest{-1};
        std::atomic<bool> over{false};
        std::atomic<int> sixths{0};
        std::thread other([&] {
            for (int tried = -1; !over.load();) {
                const int t = latest.load();
                if (t == tried) {
                    std::this_thread::yield();
                    continue;
                }
                tried = t;
                const std::string& at = addresses[static_cast<std::size_t>(t)];
                for (int i = 0; i < kTriesEach; ++i) {
                    if (!throttle.startTry("demo", at, false)) continue;
                    ++sixths;
                    throttle.endTry("demo", at, false, PasswordThrottle::Outcome::Uncounted);
                }
            }
        });
        int setUp = 0;
        for (int t = 0; t < kTrials; ++t) {
            const std::string& at = addresses[static_cast<std::size_t>(t)];
            bool ready = true;
            for (int i = 0; i < PasswordThrottle::kWrongTries - 1; ++i) ready &= throttle.startTry("demo", at, false);
            auto hash = std::make_unique<PendingHash>();
            std::string why;
            ready &= hash->take(rate, &throttle, "demo", at, true, &why);
            hash->made(false);
            setUp += ready;
            latest.store(t);
            c.end(*hash);
            hash.reset();
        }
        over.store(true);
        other.join();
        EXPECT_EQ(setUp, kTrials) << "each trial begins with five tries in flight";
        EXPECT_EQ(sixths.load(), 0) << "sixth tries let in, over " << kTrials << " trials";
    }
}

}  // namespace
