// The world file: an older world brought up to date after a copy beside it,
// every world the server cannot or may not change left byte for byte as it
// was, a reset that keeps the world it replaces, and passwords kept only as
// salted hashes, however the world got them.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "protocol/password_cipher.h"
#include "server/game_service.h"
#include "server/storage/schema.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace DemoCatalog;
using DevServer::cipherOf;
using DevServer::World;
using Korrin::kLoginKeyText;

constexpr const char* kRegisteredPassword = "secret1";

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in `dir` that end in ".bak".
std::vector<std::string> copiesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bak") == 0) names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// Every value of every table of the file, as text, through a connection of
// the test's own.
std::vector<std::string> everyValue(const std::string& file) {
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot read " << file;
        return values;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& table : tables) {
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                if (const unsigned char* text = sqlite3_column_text(s, i))
                    values.emplace_back(reinterpret_cast<const char*>(text));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return values;
}

// One integer the file answers to `sql`; -1 when none.
int64_t integerOf(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    int64_t value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

// The columns of `table`, in order.
std::vector<std::string> columnsOf(World& world, const char* sql) {
    std::vector<std::string> names;
    DevServer::Statement& s = world.db().prepare(sql);
    while (s.step()) names.push_back(s.text(1));
    s.reset();
    return names;
}

// A live session's key as older servers kept it, in clear.
constexpr char kOlderSession[] = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// Texts that hold a password or a session key: the seeded passwords and a
// registered account's, as text and as the login's cipher, and the key.
const std::vector<std::string>& passwordTexts() {
    // Made once: the tests look for each in every value of a world.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made = {kOlderSession};
        for (const char* password : {kPassword, kPayPassword, kRegisteredPassword}) {
            made.push_back(password);
            made.push_back(cipherOf(password, kLoginKeyText));
        }
        return made;
    }();
    return texts;
}

// A world file as a server of schema `stored` (2 or 3) left it: the demo
// player's money changed, two registered accounts of one password, the
// seeded passwords in clear and the registered ones as the login's cipher,
// and (schema 2) the animals' meal column.
void writeOlderWorld(const std::string& file, int64_t stored, bool withMealColumn) {
    World world;
    std::string error;
    ASSERT_TRUE(world.open(file, false, &error)) << error;
    ASSERT_TRUE(world.db().begin());
    DevServer::Player demo = *world.player(kPlayerId);
    demo.money = 4321;
    world.savePlayer(demo);
    ASSERT_TRUE(world.createAccount("farmer_one", cipherOf(kRegisteredPassword, kLoginKeyText)));
    ASSERT_TRUE(world.createAccount("farmer_two", cipherOf(kRegisteredPassword, kLoginKeyText)));
    ASSERT_TRUE(world.db().commit());
    const std::string cipher = cipherOf(kRegisteredPassword, kLoginKeyText);
    const std::string sql =
        "ALTER TABLE players ADD COLUMN password TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE players ADD COLUMN pay_password TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE players ADD COLUMN login_cipher TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE players ADD COLUMN session TEXT NOT NULL DEFAULT '';"
        "UPDATE players SET session = '" + std::string(kOlderSession) + "' WHERE id = 10001;"
        "UPDATE players SET password = 'demo123' WHERE id IN (10001, 10002);"
        "UPDATE players SET pay_password = '123456' WHERE id = 10001;"
        "UPDATE players SET login_cipher = '" + cipher + "' WHERE account LIKE 'farmer_%';"
        "ALTER TABLE players DROP COLUMN password_hash;"
        "ALTER TABLE players DROP COLUMN pay_password_hash;"
        "UPDATE meta SET value = " + std::to_string(stored) + " WHERE key = 'schema';" +
        (withMealColumn ? "ALTER TABLE animals ADD COLUMN food INTEGER NOT NULL DEFAULT 1;" : "");
    ASSERT_TRUE(world.db().exec(sql.c_str())) << world.db().error();
}

// A world kept by an older server keeps its players, farms and passwords:
// it is copied beside the file (named in the open's note), then brought up
// to date in one go; its passwords become hashes, and nothing of them stays
// in the file. The upgraded world has the columns a new one has.
TEST(WorldFile, AnOlderWorldIsUpgradedAfterACopyAndItsPasswordsHashed) {
    std::vector<std::string> newColumns;
    {
        TestSupport::TempDir dir;
        World fresh;
        std::string error;
        ASSERT_TRUE(fresh.open(dir.file("new.sqlite"), false, &error)) << error;
        newColumns = columnsOf(fresh, "PRAGMA table_info(players)");
    }
    for (const int64_t stored : {2, 3}) {
        SCOPED_TRACE(stored);
        TestSupport::TempDir dir;
        const std::string file = dir.file("world.sqlite");
        writeOlderWorld(file, stored, stored == 2);
        if (HasFatalFailure()) return;
        const std::string copy = file + ".schema" + std::to_string(stored) + ".bak";
        const std::string before = bytesOf(file);
        {
            World world;
            std::string error;
            ASSERT_TRUE(world.open(file, false, &error)) << error;
            EXPECT_NE(world.openNote().find(copy), std::string::npos) << world.openNote();
            EXPECT_EQ(world.player(kPlayerId)->money, 4321u);
            EXPECT_FALSE(world.animals(kPlayerId).empty());
            EXPECT_FALSE(world.db().exec("SELECT food FROM animals")) << "the old column is gone";
            EXPECT_EQ(columnsOf(world, "PRAGMA table_info(players)"), newColumns);

            const DevServer::Player demo = *world.player(kPlayerId);
            const DevServer::Player one = *world.playerByAccount("farmer_one");
            const DevServer::Player two = *world.playerByAccount("farmer_two");
            EXPECT_EQ(world.passwordAccepted(demo, cipherOf(kPassword, kLoginKeyText)), true);
            EXPECT_EQ(world.passwordAccepted(demo, cipherOf("demo124", kLoginKeyText)), false);
            EXPECT_EQ(world.payPasswordAccepted(demo, cipherOf(kPayPassword, "sessionkey"), "sessionkey"), true);
            EXPECT_EQ(world.passwordAccepted(*world.player(kSecondPlayerId), cipherOf(kPassword, kLoginKeyText)), true);
            EXPECT_EQ(world.passwordAccepted(one, cipherOf(kRegisteredPassword, kLoginKeyText)), true);
            EXPECT_EQ(world.passwordAccepted(two, cipherOf(kRegisteredPassword, kLoginKeyText)), true);
            EXPECT_NE(one.passwordHash, two.passwordHash) << "one password, stored apart";
            EXPECT_FALSE(world.playerBySession(kOlderSession, DevServer::realMs())) << "a key read from the file";
        }
        // The copy is the world as it was.
        EXPECT_EQ(integerOf(copy, "SELECT value FROM meta WHERE key = 'schema'"), stored);
        EXPECT_EQ(integerOf(copy, "SELECT money FROM players WHERE id = 10001"), 4321);
        EXPECT_EQ(copiesIn(dir.path()).size(), 1u);
        // It keeps the farms, not what opens them.
        const std::vector<std::string>& secrets = passwordTexts();
        const std::string copyBytes = bytesOf(copy);
        for (const std::string& value : everyValue(copy))
            for (const std::string& secret : secrets) EXPECT_EQ(value.find(secret), std::string::npos) << value;
        for (const std::string& secret : secrets)
            if (secret.size() > 6) EXPECT_EQ(copyBytes.find(secret), std::string::npos) << secret;
        // What the older server kept is in no value and no byte of the file.
        const std::string after = bytesOf(file) + bytesOf(file + "-wal");
        ASSERT_NE(before.find(cipherOf(kRegisteredPassword, kLoginKeyText)), std::string::npos);
        for (const std::string& value : everyValue(file))
            for (const std::string& secret : secrets) EXPECT_EQ(value.find(secret), std::string::npos) << value;
        for (const std::string& secret : secrets)
            if (secret.size() > 6) EXPECT_EQ(after.find(secret), std::string::npos) << secret;
    }
}

// A world the server cannot or may not bring up to date is refused with a
// line that says why, and left byte for byte as it was, with no copy: one
// of a newer schema (a newer server made it), one older than any step, one
// whose upgrade fails half-way, a database that holds no world, and a file
// that is no database.
TEST(WorldFile, AWorldThatCannotBeOpenedIsLeftAsItWas) {
    const std::string ours = std::to_string(DevServer::kSchemaVersion);
    const struct {
        const char* name;
        std::string sql;  // on a new world; empty: the file is text
        std::string says;
    } cases[] = {
        {"newer", "UPDATE meta SET value = 99 WHERE key = 'schema'",
         "the world is of schema 99, newer than this server's schema " + ours},
        {"older than every step", "UPDATE meta SET value = 1 WHERE key = 'schema'",
         "the world is of schema 1 (this server's is " + ours + "), too old"},
        {"a step fails", "UPDATE meta SET value = 2 WHERE key = 'schema'",
         "the world of schema 2 (this server's is " + ours + ") could not be brought up to date: "},
        {"no world", "DROP TABLE meta", "the file holds tables but no world"},
        {"no database", "", "file is not a database; the file is left as it was"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        const std::string file = dir.file("world.sqlite");
        if (c.sql.empty()) {
            std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
        } else {
            World world;
            std::string error;
            ASSERT_TRUE(world.open(file, false, &error)) << error;
            ASSERT_TRUE(world.db().exec(c.sql.c_str())) << world.db().error();
        }
        const std::string before = bytesOf(file);
        World world;
        std::string error;
        EXPECT_FALSE(world.open(file, false, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        world.close();
        EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
        EXPECT_TRUE(bytesOf(file + "-wal").empty());
        EXPECT_TRUE(copiesIn(dir.path()).empty());
    }
}

// The program refuses a newer world: it ends with 1 and a line that names
// both schemas, serves nothing, and the file stays as it was; a password
// reset pointed at it changes nothing either.
TEST(WorldFile, TheServerRefusesANewerWorldUntouched) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    {
        World world;
        std::string error;
        ASSERT_TRUE(world.open(file, false, &error)) << error;
        const std::string newer = "UPDATE meta SET value = " + std::to_string(DevServer::kSchemaVersion + 1) +
                                  " WHERE key = 'schema'";
        ASSERT_TRUE(world.db().exec(newer.c_str()));
    }
    const std::string before = bytesOf(file);
    ServerTest::ServerProcess server(dir, file);
    EXPECT_EQ(server.port(), 0);
    EXPECT_EQ(server.stop(), 1);
    EXPECT_NE(server.log().find("the world is of schema " + std::to_string(DevServer::kSchemaVersion + 1) +
                                ", newer than this server's schema " +
                                std::to_string(DevServer::kSchemaVersion)),
              std::string::npos)
        << server.log();
    EXPECT_TRUE(bytesOf(file) == before);
    // The new password comes on standard input, as the launcher hands it over.
    TestSupport::ChildProcess reset("/bin/sh",
                                    {"-c", std::string("printf 'newpass1\\n' | '") + ZORVO_DEV_SERVER + "' --world '" + file +
                                               "' --reset-password " + kAccount},
                                    {}, dir.file("reset.log"));
    EXPECT_EQ(reset.wait(60000), 1) << reset.output();
    EXPECT_TRUE(bytesOf(file) == before);
}

// The program upgrades an older world, says in its log where the world as
// it was is kept, and its players log in with the passwords they had.
TEST(WorldFile, TheServerLogsTheCopyOfAWorldItUpgrades) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    writeOlderWorld(file, 3, false);
    if (HasFatalFailure()) return;
    ServerTest::ServerProcess server(dir, file);
    ASSERT_NE(server.port(), 0) << server.log();
    ServerTest::RawClient demo(server.port()), farmer(server.port()), stranger(server.port());
    EXPECT_TRUE(demo.login(kAccount, kPassword));
    EXPECT_TRUE(farmer.login("farmer_two", kRegisteredPassword));
    EXPECT_FALSE(stranger.login("farmer_two", kPassword));
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.log().find("world brought from schema 3 to " + std::to_string(DevServer::kSchemaVersion) +
                                "; the world as it was is kept in " + file + ".schema3.bak"),
              std::string::npos)
        << server.log();
}

// A reset asked for starts afresh, and the world it replaced stays beside
// the file, registered players and all; a second reset keeps the first's
// world too.
TEST(WorldFile, AResetKeepsTheWorldItReplaces) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    std::string error;
    for (int round = 0; round < 2; ++round) {
        {
            World world;
            ASSERT_TRUE(world.open(file, false, &error)) << error;
            ASSERT_TRUE(world.db().begin());
            DevServer::Player demo = *world.player(kPlayerId);
            demo.money = 100 + round;
            world.savePlayer(demo);
            ASSERT_TRUE(world.createAccount("keeper" + std::to_string(round), cipherOf("pw1234", kLoginKeyText)));
            ASSERT_TRUE(world.db().commit());
        }
        World world;
        ASSERT_TRUE(world.open(file, true, &error)) << error;
        EXPECT_EQ(world.player(kPlayerId)->money, 5000u) << "afresh";
        EXPECT_FALSE(world.playerByAccount("keeper" + std::to_string(round)));
        const std::string copy = file + (round == 0 ? ".reset.bak" : ".reset.1.bak");
        EXPECT_NE(world.openNote().find(copy), std::string::npos) << world.openNote();
        world.close();
        EXPECT_EQ(integerOf(copy, "SELECT money FROM players WHERE id = 10001"), 100 + round);
        EXPECT_EQ(integerOf(copy, ("SELECT count(*) FROM players WHERE account = 'keeper" + std::to_string(round) + "'").c_str()), 1);
    }
}

// The world keeps passwords only as salted hashes: two accounts of one
// password are stored apart, and no value of the file holds a password or
// its cipher, the seeded ones, a registered one and one set by the host
// included. Each still lets its owner in; a wrong one does not.
TEST(WorldFile, PasswordsAreKeptOnlyAsSaltedHashes) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    {
        World world;
        std::string error;
        ASSERT_TRUE(world.open(file, false, &error)) << error;
        ASSERT_TRUE(world.db().begin());
        const std::string cipher = cipherOf(kRegisteredPassword, kLoginKeyText);
        const std::optional<DevServer::Player> one = world.createAccount("farmer_one", cipher);
        const std::optional<DevServer::Player> two = world.createAccount("farmer_two", cipher);
        ASSERT_TRUE(one && two);
        EXPECT_NE(one->passwordHash, two->passwordHash);
        DevServer::Player second = *world.player(kSecondPlayerId);
        world.setPassword(second, kRegisteredPassword);
        ASSERT_TRUE(world.db().commit());
        const DevServer::Player demo = *world.player(kPlayerId);
        EXPECT_NE(demo.passwordHash, world.player(kSecondPlayerId)->passwordHash);
        const struct {
            const char* account;
            const char* password;
            bool accepted;
        } logins[] = {
            {kAccount, kPassword, true},
            {kAccount, kRegisteredPassword, false},
            {kSecondAccount, kRegisteredPassword, true},
            {kSecondAccount, kSecondPassword, false},
            {"farmer_one", kRegisteredPassword, true},
            {"farmer_two", kRegisteredPassword, true},
            {"farmer_two", "secret2", false},
        };
        for (const auto& l : logins)
            EXPECT_EQ(world.passwordAccepted(*world.playerByAccount(l.account), cipherOf(l.password, kLoginKeyText)),
                      l.accepted)
                << l.account << " / " << l.password;
        EXPECT_EQ(world.payPasswordAccepted(demo, cipherOf(kPayPassword, "0123abcd"), "0123abcd"), true);
        EXPECT_EQ(world.payPasswordAccepted(demo, cipherOf(kPayPassword, "0123abcd"), "0123abce"), false);
        EXPECT_EQ(world.payPasswordAccepted(demo, cipherOf(kPassword, "0123abcd"), "0123abcd"), false);
        EXPECT_EQ(world.payPasswordAccepted(*world.player(kSecondPlayerId), cipherOf(kPayPassword, "k"), "k"), false);
    }
    for (const std::string& value : everyValue(file))
        for (const std::string& secret : passwordTexts()) EXPECT_EQ(value.find(secret), std::string::npos) << value;
}

// A password sent under another key is read back only from a cipher the
// game makes: the same password under that key, nothing else.
TEST(WorldFile, ACipherIsReadBackOnlyWhenTheGameCouldHaveMadeIt) {
    const std::string gbk = "\xC3\xDC\xC2\xEB" "12";  // 密码12
    const std::string cipher = cipherOf(gbk, "sessionkey");
    EXPECT_EQ(DevServer::passwordOfCipher(cipher, "sessionkey"), gbk);
    EXPECT_EQ(DevServer::loginCipherFrom(cipher, "sessionkey"), cipherOf(gbk, kLoginKeyText));
    for (const std::string& bad : {std::string(), std::string("abc"), cipher.substr(0, cipher.size() - 1),
                                   cipher + "%2500", std::string("%25"), std::string("%ZZ") + cipher})
        EXPECT_EQ(DevServer::passwordOfCipher(bad, "sessionkey"), std::nullopt) << bad;
    EXPECT_NE(DevServer::passwordOfCipher(cipher, "otherkey"), gbk);
}

// Within a request's password work, a check or hash is put off until
// finish() makes it, then answers as at once; a request that asks for new
// work on every run has it made at once on its last run, so it ends.
TEST(WorldFile, PasswordWorkIsPutOffAtMostUntilTheLastRun) {
    const std::string cipher = cipherOf(kRegisteredPassword, kLoginKeyText);
    const std::string wrong = cipherOf("secret2", kLoginKeyText);
    const std::string hash = DevServer::passwordHashOf(cipher);
    ASSERT_EQ(DevServer::hashMatches(hash, cipher), true);
    DevServer::PasswordWork work;
    {
        DevServer::PasswordWork::Round round(work);
        EXPECT_EQ(DevServer::hashMatches(hash, cipher), std::nullopt);
        EXPECT_EQ(DevServer::passwordHashOf(wrong), "");
        EXPECT_TRUE(work.pending() && DevServer::passwordWorkPending());
    }
    EXPECT_FALSE(DevServer::passwordWorkPending()) << "outside its round the thread has no work";
    work.finish();
    EXPECT_FALSE(work.pending());
    std::string made;
    {
        DevServer::PasswordWork::Round round(work);
        EXPECT_EQ(DevServer::hashMatches(hash, cipher), true);
        made = DevServer::passwordHashOf(wrong);
        EXPECT_FALSE(work.pending());
        EXPECT_EQ(DevServer::hashMatches(made, cipher), std::nullopt);
        EXPECT_TRUE(work.pending());
    }
    // The work is made on any thread, without the round's.
    std::thread([&] { work.finish(); }).join();
    ASSERT_EQ(DevServer::PasswordWork::kRounds, 3);
    DevServer::PasswordWork::Round round(work);
    EXPECT_EQ(DevServer::hashMatches(made, wrong), true);
    const std::string another = DevServer::passwordHashOf(cipher + "x");
    EXPECT_FALSE(work.pending()) << "a last run puts nothing off";
    EXPECT_FALSE(another.empty());
}

class WorldPasswords : public ServerTest::ServiceTest {};

// Every way into an account checks the one hash: a registered account logs
// in by 1006, 1020 and 1008 with the cipher it registered, and its password
// check (7013, the cipher under its session key) passes; a wrong password
// is refused on each.
TEST_F(WorldPasswords, EveryWayInChecksTheOneHash) {
    const char* const account = "farmer_one";
    ServerTest::RawClient anyone(1);
    Korrin::GRegisterAccountParam registration;
    std::snprintf(registration.account, sizeof registration.account, "%s", account);
    std::snprintf(registration.password, sizeof registration.password, "%s",
                  cipherOf(kRegisteredPassword, kLoginKeyText).c_str());
    ASSERT_EQ(answer(anyone, registration).errorCode, kStatusSuccess) << lines.back();
    const uint64_t id = service.withWorld([&](World& world) { return world.playerByAccount(account)->id; });
    ServerTest::RawClient me = as(id);
    for (const char* password : {kRegisteredPassword, "secret2"}) {
        SCOPED_TRACE(password);
        const uint32_t expected = password == kRegisteredPassword ? kStatusSuccess : kStatusWrongPassword;
        const std::string cipher = cipherOf(password, kLoginKeyText);
        Korrin::GPcUserLoginParam pc;
        pc.account = account;
        pc.password = cipher;
        EXPECT_EQ(answer(anyone, pc).errorCode, expected) << lines.back();
        Korrin::GLoginWithAccountParam byAccount;
        std::snprintf(byAccount.account, sizeof byAccount.account, "%s", account);
        std::snprintf(byAccount.password, sizeof byAccount.password, "%s", cipher.c_str());
        EXPECT_EQ(answer(anyone, byAccount).errorCode, expected) << lines.back();
        Korrin::GUserLoginParam login;
        std::snprintf(login.account, sizeof login.account, "%s", account);
        login.password = cipher;
        EXPECT_EQ(answer(anyone, login).errorCode, expected) << lines.back();
        Korrin::GCheckPasswordParam check;
        std::snprintf(check.account, sizeof check.account, "%s", account);
        std::snprintf(check.password, sizeof check.password, "%s", cipherOf(password, me.session().c_str()).c_str());
        check.value = id;
        EXPECT_EQ(answer(me, check).errorCode, expected) << lines.back();
    }
}

}  // namespace

namespace {

// The permission bits of `path`; -1 when it is not there.
int modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Sets a umask that would let others read, for as long as it lives: the
// world must not lean on the program's own.
struct OpenUmask {
    OpenUmask() : kept(umask(022)) {}
    ~OpenUmask() { umask(kept); }
    mode_t kept;
};

}  // namespace

// Another local user reads none of the world: the file, its write-ahead
// log and index, an older server's readable file, and every copy made
// beside it (before an upgrade and a reset) are the owner's alone.
TEST(WorldFile, TheWorldAndItsCopiesAreTheOwnersAlone) {
    OpenUmask permissive;
    TestSupport::TempDir dir;
    const std::string made = dir.file("made.sqlite"), older = dir.file("older.sqlite");
    writeOlderWorld(older, 3, false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(chmod(older.c_str(), 0644), 0);
    World first, upgraded, reset;
    std::string error;
    ASSERT_TRUE(first.open(made, false, &error)) << error;
    ASSERT_TRUE(upgraded.open(older, false, &error)) << error;
    ASSERT_TRUE(reset.open(dir.file("reset.sqlite"), false, &error)) << error;
    reset.close();
    ASSERT_TRUE(reset.open(dir.file("reset.sqlite"), true, &error)) << error;
    for (const std::string& file : {made, made + "-wal", made + "-shm", older, older + "-wal", older + "-shm",
                                    older + ".schema3.bak", dir.file("reset.sqlite"), dir.file("reset.sqlite.reset.bak")})
        EXPECT_EQ(modeOf(file), 0600) << file;
}

// The program makes what it writes its host's alone: the update folder it
// makes and its files.
TEST(WorldFile, TheServersOwnFilesAreTheHostsAlone) {
    OpenUmask permissive;
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    ServerTest::ServerProcess server(dir, file, {"--offer-update", "--speed", "0.001"});
    ASSERT_NE(server.port(), 0) << server.log();
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(file + ".update"), 0700);
    EXPECT_EQ(modeOf(file + ".update/notice.dat"), 0600);
}

namespace {

// The names in `dir`, sorted.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(d);
    }
    return names;
}

}  // namespace

// Asking whether a world has an account only reads it: a world of another
// schema is neither upgraded nor copied (the answer says so, with its own
// exit status), and a current one answers as it is. The folder holds the
// same files, with the same bytes, after every answer.
TEST(WorldFile, AskingForAnAccountChangesNoWorld) {
    const std::string ours = std::to_string(DevServer::kSchemaVersion);
    const struct {
        const char* name;
        int stored;  // 0: a current world; -1: a file that is no world
        const char* account;
        int status;
        std::string says;
    } cases[] = {
        {"a current world with the account", 0, kAccount, 0, ""},
        {"a current world without it", 0, "nobody_here", 1, "no account nobody_here"},
        {"an older world", 3, kAccount, 4,
         "the world is of schema 3, older than this server's schema " + ours +
             "; it was not read, and is left as it was until a server starts on it"},
        {"a newer world", 99, kAccount, 4, "the world is of schema 99, newer than this server's schema " + ours},
        {"no world", -1, kAccount, 3, "cannot open the world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        const std::string file = dir.file("world.sqlite");
        if (c.stored == 3) {
            writeOlderWorld(file, 3, false);
            if (HasFatalFailure()) return;
        } else if (c.stored == -1) {
            std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
        } else {
            World world;
            std::string error;
            ASSERT_TRUE(world.open(file, false, &error)) << error;
            if (c.stored == 99) ASSERT_TRUE(world.db().exec("UPDATE meta SET value = 99 WHERE key = 'schema'"));
        }
        const std::set<std::string> names = namesIn(dir.path());
        const std::string before = bytesOf(file);
        TestSupport::ChildProcess ask(ZORVO_DEV_SERVER, {"--world", file, "--has-account", c.account}, {},
                                      dir.file("ask.log"));
        const int status = ask.wait(60000);
        const std::string output = ask.output();
        EXPECT_EQ(status, c.status) << output;
        if (!c.says.empty()) EXPECT_NE(output.find(c.says), std::string::npos) << output;
        std::set<std::string> after = namesIn(dir.path());
        after.erase("ask.log");
        // SQLite may leave the empty files a reader shares with writers.
        after.erase("world.sqlite-shm");
        if (bytesOf(file + "-wal").empty()) after.erase("world.sqlite-wal");
        EXPECT_EQ(after, names);
        EXPECT_TRUE(bytesOf(file) == before) << "the world changed";
    }
}

// A copy made before an upgrade never holds the passwords under its own
// name: a crash between the copy and the emptying of its passwords leaves
// them only under the copy's passing name, which the next open removes;
// that open upgrades the world with one copy, scrubbed.
TEST(WorldFile, ACopyCutShortByACrashLeavesNoPasswordBehind) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    writeOlderWorld(file, 3, false);
    if (HasFatalFailure()) return;
    const std::string before = bytesOf(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The crash: the process ends the moment the copy is made.
        World::setCopyMadeHookForTests([](const std::string&) { _exit(7); });
        World world;
        std::string error;
        world.open(file, false, &error);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 7) << "the copy was made";
    EXPECT_TRUE(bytesOf(file) == before);
    EXPECT_TRUE(copiesIn(dir.path()).empty()) << "no copy under its name";
    // Only the world itself, not yet upgraded, and the passing copy hold them.
    for (const std::string& name : namesIn(dir.path())) {
        const bool world = name == "world.sqlite" || name == "world.sqlite-wal" || name == "world.sqlite-shm";
        if (world || name.find(".copying") != std::string::npos) continue;
        const std::string bytes = bytesOf(dir.file(name));
        for (const std::string& secret : passwordTexts())
            if (secret.size() > 6) EXPECT_EQ(bytes.find(secret), std::string::npos) << name;
    }
    {
        World world;
        std::string error;
        ASSERT_TRUE(world.open(file, false, &error)) << error;
    }
    const std::vector<std::string> copies = copiesIn(dir.path());
    ASSERT_EQ(copies, std::vector<std::string>({"world.sqlite.schema3.bak"}));
    for (const std::string& name : namesIn(dir.path())) {
        EXPECT_EQ(name.find(".copying"), std::string::npos) << name;
        const std::string bytes = bytesOf(dir.file(name));
        for (const std::string& secret : passwordTexts())
            if (secret.size() > 6) EXPECT_EQ(bytes.find(secret), std::string::npos) << name;
    }
    EXPECT_EQ(integerOf(dir.file(copies[0]), "SELECT money FROM players WHERE id = 10001"), 4321);
}

// A statement asked for again while a caller still steps through its rows
// would lose the caller's place: the test builds abort, a player's build
// refuses it and rolls the change back. Read to its end, or reset, it is
// handed out again.
TEST(WorldFile, AStatementIsNotHandedOutWhileItsRowsAreRead) {
    TestSupport::TempDir dir;
    DevServer::Database db;
    ASSERT_TRUE(db.open(dir.file("rows.sqlite"))) << db.error();
    ASSERT_TRUE(db.exec("CREATE TABLE t(x INTEGER); INSERT INTO t VALUES (1), (2), (3)"));
    const char* sql = "SELECT x FROM t ORDER BY x";
    std::vector<int64_t> read;
    DevServer::Statement& all = db.prepare(sql);
    while (all.step()) read.push_back(all.integer(0));
    EXPECT_EQ(read, std::vector<int64_t>({1, 2, 3}));
    DevServer::Statement& first = db.prepare(sql);
    ASSERT_TRUE(first.step());
    first.reset();

    ASSERT_TRUE(db.begin());
    DevServer::Statement& outer = db.prepare(sql);
    ASSERT_TRUE(outer.step());
    EXPECT_EQ(outer.integer(0), 1);
    if (DevServer::Database::abortsOnReuse()) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(db.prepare(sql), "a statement asked for while its rows are read: SELECT x FROM t");
        outer.reset();  // the death was the child's; here the rows are still being read
    } else {
        DevServer::Statement& again = db.prepare(sql);
        EXPECT_FALSE(again.step());
        EXPECT_NE(db.failure().find("a statement asked for while its rows are read"), std::string::npos);
        EXPECT_FALSE(outer.step()) << "nothing runs until the rollback";
    }
    db.rollback();
    DevServer::Statement& after = db.prepare(sql);
    read.clear();
    while (after.step()) read.push_back(after.integer(0));
    EXPECT_EQ(read, std::vector<int64_t>({1, 2, 3}));
    EXPECT_EQ(db.failure(), "");
}

namespace {

// Whether a connection of the test's own may write `file` now, waiting for
// no lock.
bool writableBeside(const std::string& file) {
    sqlite3* db = nullptr;
    bool took = false;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        took = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (took) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return took;
}

}  // namespace

// A served world keeps its file's locks while requests follow one another
// (none taken anew at each), and lets them go once they pause, for another
// process; the next request takes them again.
TEST(WorldFile, AServedWorldLetsItsFileGoWhenRequestsPause) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    DevServer::ServiceOptions options = ServerTest::printedPasswordOptions();
    options.holdWorldFile = true;
    DevServer::GameService service(options);
    std::string error;
    ASSERT_TRUE(service.open(file, false, &error)) << error;
    const auto touch = [&service] {
        std::string why;
        return service.change([](World& world) { return world.playerByAccount(kAccount).has_value(); }, &why);
    };
    ASSERT_TRUE(touch());
    EXPECT_FALSE(writableBeside(file));
    // Not idle for an hour yet: kept.
    service.letGoOfIdleFile(std::chrono::hours(1));
    EXPECT_FALSE(writableBeside(file));
    service.letGoOfIdleFile(std::chrono::milliseconds(0));
    EXPECT_TRUE(writableBeside(file));
    ASSERT_TRUE(touch());
    EXPECT_FALSE(writableBeside(file));
    service.close();
    EXPECT_TRUE(writableBeside(file));
}

// The host's password reset runs beside the server serving the world: the
// server lets the file go when its requests pause, and the next login
// takes the new password.
TEST(WorldFile, APasswordResetGoesThroughBesideTheServer) {
    TestSupport::TempDir dir;
    const std::string file = dir.file("world.sqlite");
    ServerTest::ServerProcess server(dir, file);
    ASSERT_NE(server.port(), 0) << server.log();
    ServerTest::RawClient before(server.port());
    ASSERT_TRUE(before.login(kAccount, kPassword));
    TestSupport::ChildProcess reset("/bin/sh",
                                    {"-c", std::string("printf 'newpass1\\n' | '") + ZORVO_DEV_SERVER + "' --world '" + file +
                                               "' --reset-password " + kAccount},
                                    {}, dir.file("reset.log"));
    EXPECT_EQ(reset.wait(60000), 0) << reset.output();
    ServerTest::RawClient after(server.port());
    EXPECT_TRUE(after.login(kAccount, "newpass1"));
    EXPECT_EQ(server.stop(), 0);
}
