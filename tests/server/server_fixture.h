// tests/server/server_fixture.h
// The development server as a child process with a world file of the test's,
// on 127.0.0.1 with the port it chose (read from its "port N" line); and a
// second client that speaks the game's packets over HTTP without touching
// the game's state: it builds each request with the client's parameter
// classes and signature, and decodes the reply with the client's reply class.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/farm_request.h"
#include "client/net/farm_result.h"
#include "client/net/net_to_game_interface.h"
#include "protocol/password_cipher.h"
#include "client/net/request_build.h"
#include "client/net/request_params.h"
#include "client/net/socket_client.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"
#include "server/game_service.h"
#include "server/protocol/game_packet.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"
#include "tests/support/child_process.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/reply_writer.h"
#include "tests/support/signed_request.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"
#include "tests/support/x_client.h"
#include "tools/demo_world/demo_world.h"

namespace ServerTest {

// Worlds made in the test's own process hash passwords at the cheapest
// costs, for tests make many; the server program hashes at its own.
inline const bool kCheapPasswordHashes = (DevServer::setHashCost(DevServer::HashCost::Tests), true);

// A service in this process whose seeded accounts keep the printed password
// the tests log in with, every address the host's own.
inline DevServer::ServiceOptions printedPasswordOptions() {
    DevServer::ServiceOptions options;
    options.keepPrintedPasswords = true;
    options.ownAddress = [](const std::string&) { return true; };
    return options;
}

class ServerProcess {
public:
    ServerProcess(const TestSupport::TempDir& dir, const std::string& world, std::vector<std::string> extra = {}) {
        // The seeded accounts keep the printed password the tests log in with.
        std::vector<std::string> args = {"--world", world, "--printed-passwords"};
        args.insert(args.end(), extra.begin(), extra.end());
        mLog = dir.file("server" + std::to_string(sCount++) + ".log");
        mChild = std::make_unique<TestSupport::ChildProcess>(ZORVO_DEV_SERVER, args, std::vector<std::string>{}, mLog);
        TestSupport::XClient::waitFor(
            [&] {
                const std::string out = mChild->output();
                const std::size_t at = out.find("port ");
                if (at == std::string::npos || out.find('\n', at) == std::string::npos) return !mChild->running();
                mPort = std::atoi(out.c_str() + at + 5);
                return true;
            },
            TestSupport::XClient::kWaitMs);
    }
    uint16_t port() const { return static_cast<uint16_t>(mPort); }
    pid_t pid() const { return mChild->pid(); }
    std::string log() const { return mChild->output(); }
    // A graceful stop; the exit code.
    int stop() {
        mChild->signal(SIGTERM);
        return mChild->wait(TestSupport::XClient::kWaitMs);
    }
    // Killed at once, as a crash would end it.
    int kill() {
        mChild->signal(SIGKILL);
        return mChild->wait(TestSupport::XClient::kWaitMs);
    }

private:
    static inline int sCount = 0;
    std::unique_ptr<TestSupport::ChildProcess> mChild;
    std::string mLog;
    int mPort = 0;
};

// A world the server program made once for the test program (with the
// printed passwords), never served: each GameClient case serves a copy.
// Making a world hashes its seeded passwords at the server's own cost, most
// of such a case's set-up; a copy is the same new world, its clock started
// at its first request. madeWorld() is empty when none could be made, and
// madeWorldAt() the time before it was made: the world's own stamps lie
// after it.
struct MadeWorld {
    MadeWorld() : at(std::time(nullptr)) {
        const std::string world = dir.file("made.sqlite");
        ServerProcess server(dir, world);
        if (server.port() != 0 && server.stop() == 0) file = world;
    }
    TestSupport::TempDir dir;
    std::time_t at;
    std::string file;
};
inline const MadeWorld& madeWorld() {
    static const MadeWorld made;
    return made;
}
inline std::time_t madeWorldAt() { return madeWorld().at; }
// A copy of the made world in `dir` (the name the server finds it by);
// where there is none, the server makes the world at that name itself.
inline std::string copyOfMadeWorld(const TestSupport::TempDir& dir) {
    const std::string world = dir.file("world.sqlite");
    const std::string& made = madeWorld().file;
    if (made.empty()) return world;
    std::error_code error;
    std::filesystem::copy_file(made, world, error);
    if (!error && std::filesystem::exists(made + "-wal"))
        std::filesystem::copy_file(made + "-wal", world + "-wal", error);
    if (error) std::filesystem::remove(world, error);
    return world;
}

// The reply head's fields and the payload, for requests sent by hand.
// The peak of a process's resident memory (VmHWM), in KiB; -1 unknown.
inline long peakMemoryKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

struct RawReply {
    bool answered = false;
    uint32_t errorCode = 0;
    std::string sessionKey;
    std::string body;  // the whole reply body
};

// A reply body the server answered, its head's code and session key read.
inline RawReply answeredWith(std::string body) {
    RawReply reply;
    reply.answered = true;
    reply.body = std::move(body);
    if (reply.body.size() >= Korrin::kReplyHeadSize) {
        const auto* b = reinterpret_cast<const uint8_t*>(reply.body.data());
        reply.errorCode = (uint32_t(b[60]) << 24) | (uint32_t(b[61]) << 16) | (uint32_t(b[62]) << 8) | b[63];
        const std::string key = reply.body.substr(24, 32);
        reply.sessionKey = key.substr(0, key.find('\0'));
    }
    return reply;
}

// A client of its own: a second player beside the game's protocol client,
// or requests the game's builders cannot make (unknown commands, bad
// signatures).
class RawClient {
public:
    // `from`: the loopback address its connections come from (the server
    // bounds one address's connections, so players of a crowded world each
    // come from one of their own, as over a network).
    explicit RawClient(uint16_t port, const std::string& address = "127.0.0.1", const std::string& from = "")
        : mHttp(address, port) {
        mHttp.set_keep_alive(true);
        mHttp.set_tcp_nodelay(true);
        if (!from.empty()) {
            mHttp.set_socket_options([from](int socket) {
                sockaddr_in mine{};
                mine.sin_family = AF_INET;
                inet_pton(AF_INET, from.c_str(), &mine.sin_addr);
                bind(socket, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
            });
        }
    }
    // A loopback address of its own for the `index`th of many players.
    static std::string loopbackPeer(int index) {
        return "127.1." + std::to_string((index / 250) % 250) + "." + std::to_string(index % 250 + 1);
    }
    // As loopbackPeer, but spread as real players are: at most
    // kSpreadPeersPerWidePlace players share a /24, as the server weighs a
    // /24's logins together: 127.100.0.1 to 127.199.249.4, 100,000 players
    // before an address comes again.
    static constexpr int kSpreadPeersPerWidePlace = 4;
    static std::string spreadLoopbackPeer(int index) {
        const int wide = index / kSpreadPeersPerWidePlace;
        return "127." + std::to_string(100 + (wide / 250) % 100) + "." + std::to_string(wide % 250) + "." +
               std::to_string(index % kSpreadPeersPerWidePlace + 1);
    }

    // The packet of `param` (its session key filled in) and its signature.
    std::string content(Korrin::IKeyParam* keyed, Korrin::IParam& param) {
        if (keyed) std::snprintf(keyed->sessionKey, sizeof keyed->sessionKey, "%s", mSession.c_str());
        return TestSupport::signedContent(param);
    }
    // As the game's client: a request whose kept connection the server
    // closed meanwhile, unanswered, goes once more on a new connection.
    RawReply post(const std::string& content) {
        auto res = mHttp.Post("/", content, "text/html");
        if (!res) res = mHttp.Post("/", content, "text/html");
        if (!res || res->status != 200) return RawReply();
        return answeredWith(res->body);
    }
    RawReply send(Korrin::IParam& param) { return post(content(dynamic_cast<Korrin::IKeyParam*>(&param), param)); }
    // Logs in; true when the server accepted and gave a session.
    bool login(const std::string& account, const std::string& password) {
        Korrin::GPcUserLoginParam param;
        param.account = account;
        char* cipher = Korrin::EncryptPwd(password.c_str(), Korrin::kLoginKeyText);
        param.password = cipher ? cipher : "";
        std::free(cipher);
        const RawReply reply = send(param);
        if (reply.errorCode != Korrin::kReplySuccess || reply.sessionKey.empty()) return false;
        mSession = reply.sessionKey;
        return true;
    }
    // Decodes a reply with the command's reply class, without applying it.
    static bool decodes(uint32_t command, const RawReply& reply, Korrin::IFarmResult** kept = nullptr) {
        std::unique_ptr<Korrin::IFarmResult> result(Korrin::createResult(command));
        if (!result) return false;
        const bool ok = TestSupport::decodeExactCopy(*result, reply.body);
        if (kept) *kept = result.release();
        return ok;
    }
    const std::string& session() const { return mSession; }
    void setSession(const std::string& session) { mSession = session; }

private:
    httplib::Client mHttp;
    std::string mSession;
};

// The game's protocol client pointed at the server on `port`, its clock
// moving a second per look at `tick`; null when it cannot be pointed there.
// Every reply must come: its waits only end a hang.
inline Korrin::GFarmProtocol* connectGame(uint16_t port, std::atomic<uint64_t>* tick) {
    Korrin::setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    protocol->setTickSource([tick] { return *tick += 1000; });
    if (!protocol->setHostURL("http://127.0.0.1/") || !protocol->setProxy("127.0.0.1", port)) return nullptr;
    return protocol;
}

// The finished-request records, freed by what each act owns.
inline void dropNetRecords() {
    Korrin::EngineLockGuard guard;
    G_WinUserInput* in = G_WinUserInput::getInstance();
    for (NET_RET_INFO& r : in->mNetRetInfos) {
        G_WinUserInput::releaseOwnedWords(r);
        switch (r.act) {
        case 5010:
        case 5015:
        case 5016:
        case 5018:
        case 7002:
            break;  // a word, not a pointer
        case 1004:
            delete static_cast<uint64_t*>(r.payload);
            break;
        default:
            delete static_cast<std::string*>(r.payload);
            break;
        }
        if (r.act == kCmdReapAll) delete static_cast<std::string*>(r.extra);
    }
    in->mNetRetInfos.clear();
}

// The game itself as the server's client: the game's protocol client and
// state (the demo farm's configuration) against the program with a world of
// the test's (a copy of the made world), whose clock all but stands still.
// Requests go synchronously
// through the game's request, reply classes and appliers.
class GameClient : public ::testing::Test {
public:
    GameClient() : GameClient(std::vector<std::string>{}) {}
    // The server started with `extra` arguments besides its speed.
    explicit GameClient(std::vector<std::string> extra)
        : world(DemoWorld::config("127.0.0.1", 80)), server(dir, copyOfMadeWorld(dir), withSpeed(std::move(extra))) {}
    static std::vector<std::string> withSpeed(std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--speed", kSpeedText});
        return extra;
    }

    // The server's world seconds per real second.
    static constexpr const char* kSpeedText = "0.001";
    static constexpr double kSpeed = 0.001;

    void SetUp() override {
        ASSERT_TRUE(world.ok());
        ASSERT_NE(server.port(), 0) << server.log();
        protocol = connectGame(server.port(), &tick);
        ASSERT_NE(protocol, nullptr);
        input = G_WinUserInput::getInstance();
        game = CGameDataOcean::getInstance();
        // Rows that show a head keep only statues the game knows.
        for (const DemoCatalog::Statue& s : DemoCatalog::statues()) {
            if (StatuesPool::getInstance()->getIconPathByID(static_cast<int>(s.id))) continue;
            STATUE* statue = new STATUE;
            statue->id = static_cast<int>(s.id);
            statue->iconFile = s.picFile;
            StatuesPool::getInstance()->put(statue);
        }
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();
        dropRecords();
        delete NetToGameInterface::existingInstance();
        Korrin::setNetTimeouts(30000, 30000);
    }

    void dropRecords() { dropNetRecords(); }

    // Logs in as the demo player, the world's id asked first as the login
    // panel asks it: the session refresh goes only to that world.
    bool login(const char* account, const char* password) {
        if (protocol->askLoginWorld(TestSupport::kReplyWaitMs).empty()) return false;
        char text[32] = {};
        std::snprintf(text, sizeof text, "%s", password);
        return protocol->PcUserLogin(text, account, "", true) && me()->userID == DemoCatalog::kPlayerId;
    }
    // Sends a hand-made or queued-only request synchronously on this thread,
    // through the game's request and dispatch.
    bool exchange(Korrin::IKeyParam* param) {
        std::snprintf(param->sessionKey, sizeof param->sessionKey, "%s", protocol->sessionKey().c_str());
        Korrin::GFarmRst request;
        if (!Korrin::buildRequest(param, &request, true)) return false;
        Korrin::SocketClient client;
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(server.port());
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        client.setPeer(&peer);
        client.setRequest(&request.sendBuffer(), &request);
        return client.run(nullptr);
    }
    PERSONALINFOR* me() { return CPersonalInforPool::getInstance()->getMyPersonalInfor(); }
    void loadFarm(uint64_t owner) {
        input->mFarmerID = static_cast<int>(owner);
        ASSERT_TRUE(protocol->getMeadowConfig(owner, true));
        ASSERT_TRUE(protocol->getPetsInfo(owner, true));
        settle();
    }
    // Some appliers ask again by themselves (the animals, the troughs)
    // through the request worker. Waits until those are answered and
    // applied: the game's state is then this thread's alone to read.
    void settle() {
        ASSERT_TRUE(TestSupport::waitUntil([this] { return protocol->pendingRequests() == 0; }))
            << "the request worker still has " << protocol->pendingRequests() << " requests";
    }

    // Before the server starts: the real time since, which bounds what the
    // world's clock can have counted.
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    TestSupport::TempDir dir;
    TestSupport::FarmWorld world;
    ServerProcess server;
    Korrin::GFarmProtocol* protocol = nullptr;
    G_WinUserInput* input = nullptr;
    CGameDataOcean* game = nullptr;
    std::atomic<uint64_t> tick{1000000};
};

// The world model alone, in a file of the test's own.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.open(dir.file("world.sqlite"), false, &error)) << error;
    }
    // Runs `work` in one transaction, as a request does.
    template <typename Work>
    void inTransaction(Work&& work) {
        ASSERT_TRUE(world.db().begin());
        work();
        ASSERT_TRUE(world.db().commit());
    }

    TestSupport::TempDir dir;
    DevServer::World world;
};

// The game service in this process, its world in a file of the test's own
// and its clock standing still, so the world changes only as a test says;
// a test may set the speed (World::setSpeed) and the real time it reads.
class InProcessService {
public:
    // Opens the world; false, with the reason, when it cannot be opened.
    bool openWorld(std::string* error) { return service.open(dir.file("world.sqlite"), false, error); }
    // The service's reply to `param` from `client` at `address`; its log
    // line is kept in `lines`.
    RawReply answer(RawClient& client, Korrin::IParam& param, const std::string& address = "127.0.0.1") {
        std::string line;
        RawReply reply = answeredWith(service.answer(client.content(dynamic_cast<Korrin::IKeyParam*>(&param), param),
                                                     &line, std::string(), address));
        lines.push_back(line);
        return reply;
    }
    // A client logged in as `id`: a session the world keeps for that player.
    RawClient as(uint64_t id) {
        char session[33];
        std::snprintf(session, sizeof session, "%032llu", static_cast<unsigned long long>(id));
        change([&](DevServer::World& world) {
            world.openSession(id, session);
        });
        RawClient client(1);
        client.setSession(session);
        return client;
    }
    // Changes the world in one transaction, as a request does.
    template <typename Work>
    void change(Work&& work) {
        service.withWorld([&](DevServer::World& world) {
            world.db().begin();
            work(world);
            world.db().commit();
            return 0;
        });
    }
    // Starts the world clock: its first catch-up writes when it started;
    // later ones, with the clock standing still, write nothing, so a test
    // may compare the world's data before and after a request.
    void startClock() {
        const int64_t now = realTime >= 0 ? realTime : DevServer::realMs();
        service.withWorld([now](DevServer::World& world) {
            world.db().begin();
            world.catchUp(now);
            return world.db().commit();
        });
    }
    DevServer::ServiceOptions stillClock() {
        DevServer::ServiceOptions options;
        options.speed = 0.0;
        options.keepPrintedPasswords = true;
        options.now = [this] { return realTime >= 0 ? realTime : DevServer::realMs(); };
        options.ownAddress = [this](const std::string& address) {
            return hostAddresses.empty() ||
                   std::find(hostAddresses.begin(), hostAddresses.end(), address) != hostAddresses.end();
        };
        return options;
    }

    TestSupport::TempDir dir;
    int64_t realTime = -1;  // the real time the service reads (ms since the epoch); -1: the system's
    // The addresses of the host's own machine, where alone a seeded account
    // with its printed password logs in; empty: every address is.
    std::vector<std::string> hostAddresses;
    DevServer::GameService service{stillClock()};
    std::vector<std::string> lines;
};

class ServiceTest : public ::testing::Test, protected InProcessService {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(openWorld(&error)) << error;
    }
};

}  // namespace ServerTest
