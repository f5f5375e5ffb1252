// Rooms of players behind one address, as an office, a class or a LAN
// party are: 30 behind one IPv4 address or one IPv6 /64, and a LAN of 60
// on one /24 or 60 /64s of one /48, register all at once, log in all at
// once on the first day and again the next morning. None is refused, busy
// (10048) or by the registrations' bound. "At once": every request started
// before any is answered, each one's rounds (and its hash between them)
// taken in turn, as the world's thread and the side threads take them;
// then the same through the program's front, with real connections.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "server/registration_limit.h"
#include "server/world/passwords.h"
#include "tests/server/server_fixture.h"

namespace {

using ServerTest::RawClient;
using ServerTest::RawReply;

constexpr int64_t kHour = 60 * 60 * 1000;

std::string playerName(int i) { return "office" + std::to_string(i); }

// The i-th player's registration and login, as the game sends them.
std::string registration(RawClient& packer, int i) {
    Korrin::GRegisterAccountParam p;
    std::snprintf(p.account, sizeof p.account, "%s", playerName(i).c_str());
    std::snprintf(p.password, sizeof p.password, "%s",
                  DevServer::cipherOf("secret" + std::to_string(i), Korrin::kLoginKeyText).c_str());
    return packer.content(nullptr, p);
}
std::string login(RawClient& packer, int i) {
    Korrin::GPcUserLoginParam p;
    p.account = playerName(i);
    p.password = DevServer::cipherOf("secret" + std::to_string(i), Korrin::kLoginKeyText);
    return packer.content(nullptr, p);
}

class Office : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        realTime = 1700000000000;
    }

    // Each player's request (`request(packer, i)`) from its address, all at
    // once; the replies, in the players' order (unanswered: none).
    std::vector<RawReply> allAtOnce(int players, const std::function<std::string(int)>& addressOf,
                                    const std::function<std::string(RawClient&, int)>& request) {
        RawClient packer(1);
        std::vector<std::unique_ptr<DevServer::GameService::Answer>> answers;
        for (int i = 0; i < players; ++i) answers.push_back(service.start(request(packer, i), std::string(), addressOf(i)));
        for (int round = 0; round < DevServer::PasswordWork::kRounds; ++round) {
            for (auto& a : answers) service.runRound(*a);
            for (auto& a : answers)
                if (!a->done()) DevServer::GameService::finishPasswords(*a);
        }
        std::vector<RawReply> replies;
        for (auto& a : answers) {
            replies.push_back(a->done() ? ServerTest::answeredWith(a->reply()) : RawReply());
            lines.push_back(a->logLine());
        }
        return replies;
    }
};

TEST_F(Office, ARoomBehindOneAddressAndALanOnOneWidePlaceAreNeverRefused) {
    struct Case {
        const char* what;
        int players;
        std::function<std::string(int)> addressOf;
    } cases[] = {
        {"30 behind one IPv4 address", 30, [](int) { return std::string("198.51.100.7"); }},
        {"30 behind one IPv6 /64", 30, [](int i) { return "2001:db8:30:1::" + std::to_string(i + 1); }},
        {"a LAN of 60 on one /24", 60, [](int i) { return "203.0.113." + std::to_string(i + 1); }},
        {"a LAN of 60 on 60 /64s of one /48", 60, [](int i) { return "2001:db8:60:" + std::to_string(i + 1) + "::1"; }},
    };
    int offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each room's players have names of their own.
        const auto address = c.addressOf;
        const int first = offset;
        offset += c.players;
        auto shifted = [&](std::string (*request)(RawClient&, int)) {
            return [request, first](RawClient& packer, int i) { return request(packer, first + i); };
        };
        struct Step {
            const char* what;
            std::function<std::string(RawClient&, int)> request;
            int64_t after;  // the clock moved before it
        } steps[] = {
            {"registering", shifted(registration), 0},
            {"the first login, right after", shifted(login), 0},
            {"the next morning", shifted(login), 14 * kHour},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            realTime += step.after;
            const std::vector<RawReply> replies = allAtOnce(c.players, address, step.request);
            int served = 0;
            for (std::size_t i = 0; i < replies.size(); ++i) {
                const std::string& line = lines[lines.size() - replies.size() + i];
                EXPECT_TRUE(replies[i].answered) << i;
                EXPECT_EQ(replies[i].errorCode, static_cast<uint32_t>(kStatusSuccess)) << i << ": " << line;
                EXPECT_EQ(replies[i].body.find(DevServer::RegistrationLimit::kRefusal), std::string::npos) << i;
                served += replies[i].errorCode == kStatusSuccess;
            }
            EXPECT_EQ(served, c.players);
        }
    }
}

// `content` posted once from `from` on a connection of its own, its reply
// waited for as long as a slow machine's hashes take (no retry: a
// registration sent twice would find its account made). `failure` says
// how one went unanswered, and after how long.
RawReply postOnce(uint16_t port, const std::string& from, const std::string& content, std::string* failure) {
    const auto start = std::chrono::steady_clock::now();
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(std::chrono::seconds(120));
    http.set_socket_options([from](int socket) {
        sockaddr_in mine{};
        mine.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &mine.sin_addr);
        bind(socket, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
    });
    const auto res = http.Post("/", content, "text/html");
    if (!res || res->status != 200) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        *failure = (res ? "HTTP " + std::to_string(res->status) : httplib::to_string(res.error())) + " after " +
                   std::to_string(ms) + " ms";
        return RawReply();
    }
    return ServerTest::answeredWith(res->body);
}

// The same rooms through the program's front: each player's game on a
// connection of its own (127.0.0.x stands for other machines), every
// step's requests sent at once; every one answered with success. With
// `strangerConnections`, a stranger at the first player's address logs in
// to an account of its own back to back from that many connections all
// the while (whatever it is answered).
void roomOverTheNetwork(int players, const std::function<std::string(int)>& addressOf, int strangerConnections = 0) {
    TestSupport::TempDir dir;
    ServerTest::ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    RawClient packer(server.port());
    std::atomic<bool> stop{false};
    std::vector<std::thread> stranger;
    if (strangerConnections > 0) {
        std::string failure;
        const RawReply made = postOnce(server.port(), addressOf(0), registration(packer, players), &failure);
        ASSERT_EQ(made.errorCode, static_cast<uint32_t>(kStatusSuccess)) << failure;
        for (int i = 0; i < strangerConnections; ++i)
            stranger.emplace_back([&, content = login(packer, players), from = addressOf(0)] {
                std::string ignored;
                while (!stop) postOnce(server.port(), from, content, &ignored);
            });
    }
    struct StopStranger {
        std::atomic<bool>& stop;
        std::vector<std::thread>& threads;
        ~StopStranger() {
            stop = true;
            for (std::thread& t : threads) t.join();
        }
    } stopStranger{stop, stranger};
    struct Step {
        const char* what;
        std::string (*request)(RawClient&, int);
    } steps[] = {{"registering", registration}, {"the first login", login}, {"the next login", login}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::vector<RawReply> replies(static_cast<std::size_t>(players));
        std::vector<std::string> failures(replies.size());
        std::promise<void> go;
        std::shared_future<void> started = go.get_future().share();
        std::vector<std::thread> sending;
        for (int i = 0; i < players; ++i)
            sending.emplace_back([&, i, content = step.request(packer, i)] {
                started.wait();
                const auto at = static_cast<std::size_t>(i);
                replies[at] = postOnce(server.port(), addressOf(i), content, &failures[at]);
            });
        go.set_value();
        for (std::thread& t : sending) t.join();
        int served = 0;
        for (std::size_t i = 0; i < replies.size(); ++i) {
            EXPECT_TRUE(replies[i].answered) << i << ": " << failures[i];
            EXPECT_EQ(replies[i].errorCode, static_cast<uint32_t>(kStatusSuccess)) << i;
            served += replies[i].answered && replies[i].errorCode == kStatusSuccess;
        }
        ASSERT_EQ(served, players) << "the program's log:\n" << server.log();
    }
    EXPECT_EQ(server.stop(), 0);
}

TEST(OfficeOverTheNetwork, ALanOfSixtyOnOneSlash24IsNeverRefused) {
    roomOverTheNetwork(60, [](int i) { return "127.0.60." + std::to_string(i + 1); });
}

// Thirty at once from one address: more than the threads take at once, so
// most wait their turn in the front's queues rather than being refused.
TEST(OfficeOverTheNetwork, ThirtyBehindOneAddressAreNeverRefused) {
    roomOverTheNetwork(30, [](int) { return std::string("127.0.0.30"); });
}

// The same thirty beside a stranger at their address logging in back to
// back from a dozen connections: the room's requests and the stranger's,
// all whole and waiting at once, fit what the address may hold.
TEST(OfficeOverTheNetwork, ThirtyBehindOneAddressBesideAStrangerThereAreNeverRefused) {
    roomOverTheNetwork(30, [](int) { return std::string("127.0.0.31"); }, 12);
}

}  // namespace
