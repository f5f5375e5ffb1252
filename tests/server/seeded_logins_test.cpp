// Which world a login goes to, and who knows its seeded accounts'
// passwords: a world's random id, made once and served before any login;
// seeded accounts whose printed password is replaced by a random one that
// only whoever opened the world is handed (never the log); and a request
// whose address the server does not know, which is never the host's own.
#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <sstream>
#include <string>

#include "server/game_service.h"
#include "server/own_addresses.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"

namespace {

using namespace DemoCatalog;
using DevServer::GameService;
using DevServer::ServiceOptions;
using DevServer::World;

bool isLowerHex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The id of the world in `file`, opened as the program opens it.
std::string worldIdOf(const std::string& file) {
    GameService service(ServerTest::printedPasswordOptions());
    std::string error;
    EXPECT_TRUE(service.open(file, false, &error)) << error;
    const std::string id = service.worldId();
    EXPECT_EQ(service.withWorld([](World& w) { return w.worldId(); }), id) << "the id served is not the one kept";
    service.close();
    return id;
}

// Whether the account's password in the world is `password`.
bool holds(GameService& service, uint64_t id, const std::string& password) {
    return service.withWorld([&](World& world) {
        const std::optional<DevServer::Player> p = world.player(id);
        return p && world.passwordAccepted(*p, DevServer::cipherOf(password, Korrin::kLoginKeyText)) == true;
    });
}

// The program with `args` until it ends: its exit code and output.
int runProgram(const TestSupport::TempDir& dir, const std::vector<std::string>& args, std::string* output) {
    static int runs = 0;
    TestSupport::ChildProcess program(ZORVO_DEV_SERVER, args, {}, dir.file("run" + std::to_string(runs++) + ".out"));
    const int status = program.wait(60000);
    *output = program.output();
    return status;
}

TEST(OwnAddresses, AnAddressTheServerDoesNotKnowIsNeverTheHosts) {
    const struct {
        const char* address;
        bool own;
    } cases[] = {
        {"", false},                   // a connection reset before its peer was read
        {"not an address", false},
        {"127.0.0.1 ", false},
        {"%eth0", false},
        {"127.0.0.1", true},
        {"127.3.2.1", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"192.0.2.7", false},          // an address no machine has
    };
    for (const auto& c : cases) EXPECT_EQ(DevServer::isMachineAddress(c.address), c.own) << "\"" << c.address << "\"";
}

// The id is made once, kept in the world file, and tells two worlds apart;
// an older world that has none gets one the first time it is opened.
TEST(WorldId, EachWorldHasARandomIdOfItsOwnThatStays) {
    TestSupport::TempDir dir;
    const std::string first = dir.file("first.sqlite"), second = dir.file("second.sqlite");
    const std::string id = worldIdOf(first);
    EXPECT_EQ(id.size(), 32u) << id;
    EXPECT_TRUE(isLowerHex(id)) << id;
    EXPECT_EQ(worldIdOf(first), id) << "the id changed when the world was opened again";
    EXPECT_NE(worldIdOf(second), id) << "two worlds share an id";
    {
        World older;
        std::string error;
        ASSERT_TRUE(older.open(first, false, &error)) << error;
        ASSERT_TRUE(older.db().exec("DELETE FROM meta WHERE key LIKE 'world_id%'"));
        EXPECT_EQ(older.worldId(), "");
    }
    const std::string given = worldIdOf(first);
    EXPECT_EQ(given.size(), 32u);
    EXPECT_NE(given, id);
    EXPECT_EQ(worldIdOf(first), given) << "the id given to an older world was not kept";
}

// A world opened as a player's: its seeded accounts get 96 random bits
// each, handed out once; the printed password opens nothing, from anywhere.
TEST(SeededLogins, APlayersWorldGivesItsSeededAccountsRandomPasswordsOnce) {
    TestSupport::TempDir dir;
    std::set<std::string> seen;
    for (int world = 0; world < 2; ++world) {
        GameService service{ServiceOptions{}};
        std::string error;
        ASSERT_TRUE(service.open(dir.file("world" + std::to_string(world) + ".sqlite"), false, &error)) << error;
        ASSERT_EQ(service.newLogins().size(), 2u);
        EXPECT_EQ(service.newLogins()[0].account, kAccount);
        EXPECT_EQ(service.newLogins()[1].account, kSecondAccount);
        for (const DevServer::SeededLogin& login : service.newLogins()) {
            EXPECT_EQ(login.password.size(), 16u) << "16 symbols of 64 are 96 bits";
            EXPECT_EQ(login.password.find_first_not_of(
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                      std::string::npos)
                << login.password;
            EXPECT_EQ(World::passwordProblem(login.password), "") << login.password;
            EXPECT_TRUE(seen.insert(login.password).second) << "a password came twice: " << login.password;
        }
        EXPECT_TRUE(holds(service, kPlayerId, service.newLogins()[0].password));
        EXPECT_TRUE(holds(service, kSecondPlayerId, service.newLogins()[1].password));
        EXPECT_FALSE(holds(service, kPlayerId, kPassword));
        EXPECT_FALSE(holds(service, kSecondPlayerId, kSecondPassword));
        EXPECT_FALSE(service.withWorld([](World& w) { return w.passwordPublished(kPlayerId); }));
        EXPECT_TRUE(service.withWorld([](World& w) { return w.player(kPlayerId)->payPasswordHash.empty(); }))
            << "the printed payment password stayed";
        service.close();
    }
    // Opened again, it hands out nothing: the passwords stay as they were.
    GameService again{ServiceOptions{}};
    std::string error;
    ASSERT_TRUE(again.open(dir.file("world0.sqlite"), false, &error)) << error;
    EXPECT_TRUE(again.newLogins().empty());
    EXPECT_FALSE(holds(again, kPlayerId, kPassword));
}

// A developer's world keeps the printed password; the same world opened
// later as a player's (an older world after the upgrade) gets random ones
// for the accounts that still hold it, and a password the host chose stays.
TEST(SeededLogins, AnOlderWorldsPrintedPasswordsAreRenewedAndTheHostsOwnKept) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    {
        GameService developer(ServerTest::printedPasswordOptions());
        std::string error;
        ASSERT_TRUE(developer.open(file, false, &error)) << error;
        EXPECT_TRUE(developer.newLogins().empty());
        EXPECT_TRUE(holds(developer, kPlayerId, kPassword));
        EXPECT_TRUE(holds(developer, kSecondPlayerId, kSecondPassword));
        EXPECT_FALSE(developer.withWorld([](World& w) { return w.player(kPlayerId)->payPasswordHash.empty(); }));
        std::string why;
        ASSERT_TRUE(developer.change(
            [](World& w) {
                DevServer::Player demo2 = *w.player(kSecondPlayerId);
                w.setPassword(demo2, "hostpick7");
                return true;
            },
            &why))
            << why;
        developer.close();
    }
    GameService player{ServiceOptions{}};
    std::string error;
    ASSERT_TRUE(player.open(file, false, &error)) << error;
    ASSERT_EQ(player.newLogins().size(), 1u);
    EXPECT_EQ(player.newLogins()[0].account, kAccount);
    EXPECT_TRUE(holds(player, kPlayerId, player.newLogins()[0].password));
    EXPECT_FALSE(holds(player, kPlayerId, kPassword));
    EXPECT_TRUE(holds(player, kSecondPlayerId, "hostpick7"));
}

// The launcher's way: the program hands the new passwords out on its
// standard output, once; the world it serves then takes them and not the
// printed one, from the host's own machine too; anyone may ask its id.
TEST(SeededLogins, TheProgramHandsTheNewPasswordsToItsCallerAndServesTheWorldsId) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    std::string out;
    ASSERT_EQ(runProgram(dir, {"--world", file, "--seeded-logins"}, &out), 0) << out;
    std::string demoPassword, secondPassword;
    {
        std::istringstream lines(out);
        std::string account, password;
        while (lines >> account >> password) (account == kAccount ? demoPassword : secondPassword) = password;
    }
    ASSERT_EQ(demoPassword.size(), 16u) << out;
    ASSERT_EQ(secondPassword.size(), 16u) << out;
    ASSERT_EQ(runProgram(dir, {"--world", file, "--seeded-logins"}, &out), 0) << out;
    EXPECT_EQ(out, "") << "the passwords were handed out twice";

    ServerTest::ServerProcess server(dir, file);
    ASSERT_NE(server.port(), 0) << server.log();
    ServerTest::RawClient printed(server.port()), demo(server.port()), second(server.port());
    EXPECT_FALSE(printed.login(kAccount, kPassword));
    EXPECT_TRUE(demo.login(kAccount, demoPassword));
    EXPECT_TRUE(second.login(kSecondAccount, secondPassword));
    for (const char* from : {"127.0.0.1", "127.0.0.2"}) {
        httplib::Client asker("127.0.0.1", server.port());
        asker.set_socket_options([from](int socket) {
            sockaddr_in mine{};
            mine.sin_family = AF_INET;
            inet_pton(AF_INET, from, &mine.sin_addr);
            bind(socket, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
        });
        const auto res = asker.Get("/world/id");
        ASSERT_TRUE(res) << from;
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, worldIdOf(file)) << from;
    }
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(server.log().find(demoPassword), std::string::npos) << "a password in the log";
}

// Served without being handed out first, an older world's printed
// passwords still go: the log names the accounts, never their passwords.
TEST(SeededLogins, AServedWorldRenewsPrintedPasswordsWithoutLoggingThem) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    {
        GameService developer(ServerTest::printedPasswordOptions());
        std::string error;
        ASSERT_TRUE(developer.open(file, false, &error)) << error;
        developer.close();
    }
    TestSupport::ChildProcess server(ZORVO_DEV_SERVER, {"--world", file}, {}, dir.file("server.log"));
    int port = 0;
    TestSupport::XClient::waitFor(
        [&] {
            const std::string out = server.output();
            const std::size_t at = out.find("seeded account demo2 got");
            if (at == std::string::npos) return !server.running();
            port = std::atoi(out.c_str() + out.find("port ") + 5);
            return true;
        },
        TestSupport::XClient::kWaitMs);
    ASSERT_NE(port, 0) << server.output();
    ServerTest::RawClient printed(static_cast<uint16_t>(port));
    EXPECT_FALSE(printed.login(kAccount, kPassword));
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(60000), 0);
    const std::string log = server.output();
    EXPECT_NE(log.find("the seeded account demo got a random password nobody has read"), std::string::npos) << log;
    GameService reader(ServerTest::printedPasswordOptions());
    std::string error;
    ASSERT_TRUE(reader.open(file, false, &error)) << error;
    EXPECT_FALSE(holds(reader, kPlayerId, kPassword));
}

}  // namespace
