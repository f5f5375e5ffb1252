// The log's lines from strangers folded on a clock of the test's own: a
// flood from one place leaves everyone else's lines written, what is left
// out is counted once a minute even when nothing follows, what is kept is
// bounded by places, and a flood from any number of places writes a
// bounded number of lines a minute, so the kept files hold hours of it.
#include "server/log_fold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "protocol/account_pages.h"
#include "tests/server/server_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using DevServer::LogFold;

constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond;

class Fold : public ::testing::Test {
protected:
    struct Written {
        int64_t at;
        std::string text;
    };

    // Lines written that start with `prefix`.
    std::vector<Written> writtenStarting(const std::string& prefix) const {
        std::vector<Written> found;
        for (const Written& w : written)
            if (w.text.rfind(prefix, 0) == 0) found.push_back(w);
        return found;
    }
    std::vector<Written> counts() const { return writtenStarting("left out "); }
    // The lines left out that the count lines written so far add up to.
    uint64_t countedLines() const {
        uint64_t total = 0;
        for (const Written& w : counts()) total += std::strtoull(w.text.c_str() + 9, nullptr, 10);
        return total;
    }
    // Ticks at each whole second up to `until`, as the server's main thread
    // does (it ticks more often).
    void tickUntil(int64_t until) {
        for (now = (now / kSecond + 1) * kSecond; now <= until; now += kSecond) fold.tick();
        now = until;
    }

    int64_t now = 0;
    std::vector<Written> written;
    LogFold fold{[this](const std::string& text) { written.push_back({now, text}); }, [this] { return now; }};
};

// One place sends a line every 50 ms for a minute, as one address or as
// many of one IPv6 /64; a friend's line every 5 s, the server's own every
// 10 s and another address of the same IPv4 /24 are all written.
TEST_F(Fold, AFloodFromOnePlaceLeavesOthersLinesWritten) {
    const struct {
        const char* name;
        std::vector<std::string> flooders;
        std::string counted;  // the place its count names
    } cases[] = {
        {"one IPv4 address", {"203.0.113.5"}, "203.0.113.5"},
        {"the addresses of one IPv6 /64", {"2001:db8:1:2::1", "2001:db8:1:2::99", "2001:db8:1:2:ffff::7"},
         "2001:0db8:0001:0002::/64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        written.clear();
        int sent = 0;
        const int64_t start = now;
        for (int64_t t = 0; t < kMinute; t += 50) {
            now = start + t;
            fold.line(c.flooders[static_cast<std::size_t>(sent) % c.flooders.size()], "flood " + std::to_string(t));
            ++sent;
            if (t % (5 * kSecond) == 0) fold.line("198.51.100.7", "friend " + std::to_string(t));
            if (t % (5 * kSecond) == 2500) fold.line("203.0.113.6", "neighbour " + std::to_string(t));
            if (t % (10 * kSecond) == 0) fold.line("", "own " + std::to_string(t));
            if (t % kSecond == 0) fold.tick();
        }
        EXPECT_EQ(writtenStarting("friend ").size(), 12u);
        EXPECT_EQ(writtenStarting("neighbour ").size(), 12u);
        EXPECT_EQ(writtenStarting("own ").size(), 6u);
        const std::size_t flood = writtenStarting("flood ").size();
        EXPECT_GE(flood, static_cast<std::size_t>(LogFold::kPlaceBurst));
        EXPECT_LE(flood, static_cast<std::size_t>(LogFold::kPlaceBurst + kMinute / kSecond));
        tickUntil(start + kMinute);
        const std::vector<Written> count = counts();
        ASSERT_EQ(count.size(), 1u);
        EXPECT_EQ(count[0].text, "left out " + std::to_string(static_cast<std::size_t>(sent) - flood) + " lines from " +
                                     c.counted + " in the last minute (the log takes 60 a minute a place, 150 a wide place, 300 in all)");
        now += 2 * kMinute;  // rested
        fold.tick();
    }
}

// A minute's lines left out are counted in one line when the minute ends,
// without another line from anywhere to bring it; a minute with none left
// out writes none, and a place that sends again within its rate is written.
TEST_F(Fold, TheCountComesOnceAMinuteWithItsRightCount) {
    const std::string place = "192.0.2.44";
    for (int i = 0; i < 100; ++i) fold.line(place, "at once " + std::to_string(i));
    EXPECT_EQ(writtenStarting("at once ").size(), static_cast<std::size_t>(LogFold::kPlaceBurst));
    tickUntil(kMinute - kSecond);
    EXPECT_TRUE(counts().empty()) << "not before the minute ends";
    tickUntil(kMinute);
    ASSERT_EQ(counts().size(), 1u);
    EXPECT_EQ(counts()[0].at, kMinute);
    EXPECT_EQ(counts()[0].text,
              "left out 40 lines from 192.0.2.44 in the last minute (the log takes 60 a minute a place, 150 a wide place, 300 in all)");

    // The second minute: four lines a second, past the place's rate.
    int sent = 0;
    for (int64_t t = kMinute + 250; t < 2 * kMinute; t += 250, ++sent) {
        now = t;
        fold.line(place, "spread " + std::to_string(t));
        if (t % kSecond == 0) fold.tick();
    }
    const std::size_t spread = writtenStarting("spread ").size();
    EXPECT_LT(spread, static_cast<std::size_t>(sent));
    tickUntil(4 * kMinute);
    ASSERT_EQ(counts().size(), 2u) << "none for the third minute, which left none out";
    EXPECT_EQ(counts()[1].at, 2 * kMinute);
    EXPECT_EQ(counts()[1].text, "left out " + std::to_string(static_cast<std::size_t>(sent) - spread) +
                                    " lines from 192.0.2.44 in the last minute (the log takes 60 a minute a place, "
                                    "150 a wide place, 300 in all)");

    fold.line(place, "rested");
    EXPECT_EQ(written.back().text, "rested");

    // What is counted when the server stops is written then.
    for (int i = 0; i < 70; ++i) fold.line(place, "before the stop");
    now += 12 * kSecond;
    fold.flush();
    EXPECT_EQ(written.back().text,
              "left out 11 lines from 192.0.2.44 in the last 12 s (the log takes 60 a minute a place, 150 a wide place, 300 in all)");
}

// Lines from more places than it keeps apart: it keeps kMostPlaces, the
// others' lines are counted together, every line is written or counted,
// and the places are let go once their lines would pass in full again.
TEST_F(Fold, KeepsAtMostItsBoundOfPlaces) {
    const std::size_t places = LogFold::kMostPlaces + 1000;
    uint64_t sent = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < places; ++i, ++sent) {
            char address[32];
            std::snprintf(address, sizeof address, "10.%zu.%zu.1", i / 256, i % 256);
            fold.line(address, "line");
        }
        now += kSecond;
        EXPECT_EQ(fold.placesKept(), LogFold::kMostPlaces);
    }
    tickUntil(kMinute);
    const std::vector<Written> count = counts();
    ASSERT_EQ(count.size(), LogFold::kNamedPlacesPerMinute + 1);
    EXPECT_NE(count.back().text.find(" more places and from places past the 4096 the log tells apart in the last "
                                     "minute"),
              std::string::npos)
        << count.back().text;
    EXPECT_EQ(writtenStarting("line").size() + countedLines(), sent);
    EXPECT_EQ(fold.placesKept(), 0u) << "every place's lines would pass in full again";
    now += kMinute;
    fold.line("192.0.2.1", "later");
    EXPECT_EQ(fold.placesKept(), 2u) << "the place and its wide place";
    EXPECT_EQ(written.back().text, "later");
}

// The history of the last hours survives any flood: for ten minutes,
// places of every count each send lines at rates below and above their
// own, and the log gets no more than its bound in any minute (after one
// burst), every line written or counted, and the server's own lines all.
TEST_F(Fold, AFloodFromManyPlacesWritesABoundedNumberOfLinesAMinute) {
    const struct {
        std::size_t places;
        int perMinute;
    } floods[] = {{10, 600}, {300, 30}, {2000, 6}, {LogFold::kMostPlaces * 2, 3}};
    const std::size_t bound = LogFold::kAllLinesPerMinute + LogFold::kNamedPlacesPerMinute + 1;
    for (const auto& flood : floods) {
        SCOPED_TRACE(std::to_string(flood.places) + " places, " + std::to_string(flood.perMinute) + " a minute each");
        now += 2 * kMinute;
        fold.tick();
        written.clear();
        const int64_t start = now;
        uint64_t sent = 0;
        int own = 0;
        // Each place's lines spread evenly over the minute, the places a
        // second apart.
        for (int64_t second = 0; second < 10 * 60; ++second) {
            now = start + second * kSecond;
            for (std::size_t i = 0; i < flood.places; ++i) {
                const int64_t s = second + static_cast<int64_t>(i % 60) + 1;
                const int64_t lines = s * flood.perMinute / 60 - (s - 1) * flood.perMinute / 60;
                char address[32];
                std::snprintf(address, sizeof address, "10.%zu.%zu.%zu", i / 65536, i / 256 % 256, i % 256);
                for (int64_t n = 0; n < lines; ++n, ++sent) fold.line(address, "flood");
            }
            if (second % 60 == 0) {
                fold.line("", "own");
                ++own;
            }
            fold.tick();
        }
        now = start + 10 * kMinute;
        fold.tick();
        std::map<int64_t, std::size_t> perMinute;
        for (const Written& w : written) ++perMinute[(w.at - start) / kMinute];
        for (const auto& minute : perMinute) {
            SCOPED_TRACE("minute " + std::to_string(minute.first));
            EXPECT_LE(minute.second, bound + (minute.first == 0 ? LogFold::kAllBurst : 0) + 1);
        }
        EXPECT_EQ(writtenStarting("own").size(), static_cast<std::size_t>(own));
        EXPECT_EQ(writtenStarting("flood").size() + countedLines(), sent);
    }
}

// The program folds the lines of one address's refused registrations: past
// its burst and rate they are counted, and the count is written when the
// server stops, its own lines all written.
TEST(ProgramLogFold, APagesFloodFromOneAddressIsCounted) {
    TestSupport::TempDir dir;
    ServerTest::ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string link = Korrin::kRegisterPagePath;
    const std::string path = link.substr(0, link.find('?'));
    const int sent = 200;
    const auto start = std::chrono::steady_clock::now();
    {
        httplib::Client page("127.0.0.1", server.port());
        for (int i = 0; i < sent; ++i)
            ASSERT_TRUE(page.Post(path.c_str(), httplib::Params{{"account", "flood" + std::to_string(i)},
                                                                {"password", "secret12"},
                                                                {"again", "secret13"}}));
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(server.stop(), 0) << server.log();

    const std::string log = server.log();
    const std::size_t written = TestSupport::loggedLines(log, "page register flood");
    EXPECT_LE(written, static_cast<std::size_t>(LogFold::kPlaceBurst + seconds.count() + 1)) << log;
    const std::size_t at = log.find("left out ");
    const std::size_t counted = at == std::string::npos ? 0 : std::strtoul(log.c_str() + at + 9, nullptr, 10);
    EXPECT_EQ(written + counted, static_cast<std::size_t>(sent)) << log;
    if (counted > 0)
        EXPECT_EQ(log.find("left out " + std::to_string(counted) + " lines from 127.0.0.1 in the last "), at) << log;
    EXPECT_EQ(TestSupport::loggedLines(log, "stopped by signal 15"), 1u) << log;
}

}  // namespace
