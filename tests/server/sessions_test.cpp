// Who a login opens the world to, and for how long: a seeded account with
// its printed password only from the host's machine; session keys of 128
// random bits that the world file does not hold, that end when left unused
// for the session life and when the account's password changes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "server/handlers/handler.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace DemoCatalog;
using DevServer::World;
using ServerTest::RawClient;
using ServerTest::RawReply;

// The password of the account the first test registers itself, which is accepted from any address,
// unlike the printed ones of the seeded accounts.
constexpr char kFarmerPassword[] = "meadow42";

class Sessions : public ServerTest::ServiceTest {
protected:
    // A login of `account` with `password` through `command`, from `address`.
    RawReply login(uint32_t command, const std::string& account, const std::string& password,
                   const std::string& address = "127.0.0.1") {
        // The password travels as a cipher under the login key, the form createAccount gets in the
        // first test, so the two can match.
        const std::string cipher = DevServer::cipherOf(password, Korrin::kLoginKeyText);
        RawClient anyone(1);
        if (command == kCmdPcUserLogin) {
            Korrin::GPcUserLoginParam param;
            param.account = account;
            param.password = cipher;
            return answer(anyone, param, address);
        }
        if (command == kCmdUserLogin) {
            Korrin::GUserLoginParam param;
            // The account field is a fixed array: snprintf keeps the copy inside it and ends it
            // with a null, cutting a longer name short.
            std::snprintf(param.account, sizeof param.account, "%s", account.c_str());
            param.password = cipher;
            return answer(anyone, param, address);
        }
        // Any command but the two above lands here, so a further login command needs a branch of
        // its own.
        Korrin::GLoginWithAccountParam param;
        std::snprintf(param.account, sizeof param.account, "%s", account.c_str());
        std::snprintf(param.password, sizeof param.password, "%s", cipher.c_str());
        return answer(anyone, param, address);
    }
    // A request of the farm's with the session `key`: its status.
    uint32_t bagWith(const std::string& key) {
        // A new client for each call, so that only the key can tie the request to an account. A
        // call that succeeds also counts as a use of the key and starts its life anew, which the
        // tests on time build on.
        RawClient client(1);
        client.setSession(key);
        Korrin::GFetchPackageParam bag;
        return answer(client, bag).errorCode;
    }
    std::string fileBytes(const std::string& path) {
        // Binary, so that the bytes come unchanged. A file that cannot be opened gives an empty
        // string, so a "-wal" that does not exist adds nothing.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// 127.0.0.2 stands in for another machine: only 127.0.0.1 is the host's.
TEST_F(Sessions, ASeededAccountWithItsPrintedPasswordLogsInOnlyFromTheHostsMachine) {
    hostAddresses = {"127.0.0.1"};
    change([](World& w) { ASSERT_TRUE(w.createAccount("farmer_far", DevServer::cipherOf(kFarmerPassword, Korrin::kLoginKeyText))); });
    const struct {
        const char* what;
        const char* account;
        const char* password;
        const char* address;
        uint32_t status;
    } cases[] = {
        {"demo from afar", kAccount, kPassword, "127.0.0.2", kStatusWrongPassword},
        {"demo2 from afar", kSecondAccount, kSecondPassword, "127.0.0.2", kStatusWrongPassword},
        {"demo at home", kAccount, kPassword, "127.0.0.1", kStatusSuccess},
        {"demo2 at home", kSecondAccount, kSecondPassword, "127.0.0.1", kStatusSuccess},
        {"a registered account from afar", "farmer_far", kFarmerPassword, "127.0.0.2", kStatusSuccess},
    };
    // Each login command goes through all five cases, as the rule must not depend on which one a
    // client picks.
    for (uint32_t command : {kCmdPcUserLogin, kCmdUserLogin, kCmdLoginWithAccount})
        for (const auto& c : cases) {
            const RawReply reply = login(command, c.account, c.password, c.address);
            EXPECT_EQ(reply.errorCode, c.status) << command << ", " << c.what << ": " << lines.back();
            // A key comes with success and with nothing else: a refused login must leave it empty.
            EXPECT_EQ(reply.sessionKey.empty(), c.status != kStatusSuccess) << command << ", " << c.what;
            // The client gets the same status as for a wrong password; only the log line tells the
            // real reason.
            if (c.status != kStatusSuccess)
                EXPECT_NE(lines.back().find("only from this machine"), std::string::npos) << lines.back();
        }

    // The host gave demo a password of their own: it is nobody else's to know.
    change([](World& w) {
        // setPassword is given the plain password, where createAccount above was given the cipher.
        DevServer::Player demo = *w.player(kPlayerId);
        w.setPassword(demo, "ownpass9");
    });
    EXPECT_EQ(login(kCmdPcUserLogin, kAccount, "ownpass9", "127.0.0.2").errorCode, kStatusSuccess) << lines.back();
    EXPECT_EQ(login(kCmdPcUserLogin, kSecondAccount, kSecondPassword, "127.0.0.2").errorCode, kStatusWrongPassword)
        << "demo2 still has the printed one";
}

TEST_F(Sessions, AKeyIs128RandomBitsThatTheWorldFileDoesNotHold) {
    const RawReply first = login(kCmdPcUserLogin, kAccount, kPassword);
    const RawReply second = login(kCmdPcUserLogin, kAccount, kPassword);
    ASSERT_EQ(first.errorCode, kStatusSuccess) << lines.back();
    ASSERT_EQ(second.errorCode, kStatusSuccess) << lines.back();
    for (const std::string& key : {first.sessionKey, second.sessionKey}) {
        // 128 bits at four bits a hex digit make 32 characters.
        EXPECT_EQ(key.size(), 32u) << key;
        // isxdigit also takes A to F, hence the second check. The cast is needed because a
        // negative char is undefined for these functions.
        for (char c : key) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << key;
        EXPECT_EQ(bagWith(key), kStatusSuccess) << lines.back();
        const std::string file = dir.file("world.sqlite");
        // With write-ahead logging SQLite keeps recent commits in the "-wal" file until a
        // checkpoint, so the main file alone could miss the session's row.
        const std::string bytes = fileBytes(file) + fileBytes(file + "-wal");
        EXPECT_EQ(bytes.find(key), std::string::npos) << "the key is in the world file";
    }
    EXPECT_NE(first.sessionKey, second.sessionKey) << "each login a key of its own";
    // What the file holds of a key does not open the farm.
    const std::string stored = service.withWorld([](World& w) {
        // Any row will do. The text is copied into a string before the reset, which ends the life
        // of the column's own memory.
        DevServer::Statement& s = w.db().prepare("SELECT key_hash FROM sessions LIMIT 1");
        const std::string hash = s.step() ? s.text(0) : std::string();
        s.reset();
        return hash;
    });
    ASSERT_FALSE(stored.empty());
    // Cut to 32 characters, the length of a real key, so that it is not refused for its length
    // alone.
    EXPECT_EQ(bagWith(stored.substr(0, 32)), kStatusSessionExpired) << lines.back();
}

TEST_F(Sessions, AKeyEndsWhenLeftUnusedForTheSessionLife) {
    realTime = 1700000000000;
    const std::string used = login(kCmdPcUserLogin, kAccount, kPassword).sessionKey;
    const std::string left = login(kCmdPcUserLogin, kAccount, kPassword).sessionKey;
    ASSERT_FALSE(used.empty());
    ASSERT_FALSE(left.empty());
    // Both keys are now exactly one life old, and the limit still counts as live. Only the first
    // is used here, so only its life starts again.
    realTime += World::kSessionLifeMs;
    EXPECT_EQ(bagWith(used), kStatusSuccess) << "used just within its life: " << lines.back();
    realTime += 1;
    EXPECT_EQ(bagWith(left), kStatusSessionExpired) << "unused for longer: " << lines.back();
    // 1 + (life - 1) is exactly one life since the last use, though two lives since the login.
    realTime += World::kSessionLifeMs - 1;
    EXPECT_EQ(bagWith(used), kStatusSuccess) << "its use kept it live: " << lines.back();
    realTime += World::kSessionLifeMs + 1;
    EXPECT_EQ(bagWith(used), kStatusSessionExpired) << lines.back();
}

// A player's requests in quick succession write their use to the file
// once a step: the world reads each use at once all the same, to the
// millisecond, and the file gets the last when the world closes.
TEST_F(Sessions, UsesInQuickSuccessionWriteTheFileOnceAStep) {
    realTime = 1700000000000;
    const std::string key = login(kCmdPcUserLogin, kAccount, kPassword).sessionKey;
    ASSERT_FALSE(key.empty()) << lines.back();
    // Reads through a connection of its own, so it sees only what the world has committed. Any
    // failure gives -1, which matches no time in the test. The statement is finalized first, as
    // sqlite3_close refuses while one is open.
    const auto usedInFile = [this] {
        sqlite3* db = nullptr;
        int64_t used = -1;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_open_v2(dir.file("world.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT MAX(used) FROM sessions", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            used = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return used;
    };
    const int64_t opened = realTime;
    EXPECT_EQ(usedInFile(), opened);
    // Sets the clock 400 ms on and keeps that time as the key's last use.
    const int64_t next = realTime += 400;
    ASSERT_EQ(bagWith(key), kStatusSuccess) << lines.back();
    EXPECT_EQ(usedInFile(), opened) << "a use within the step waits";
    service.withWorld([&](World& w) {
        // Counted from the file's older time, the key would have ended 400 ms before this moment.
        EXPECT_TRUE(w.playerBySession(key, next + World::kSessionLifeMs)) << "the world reads the use that waits";
        EXPECT_FALSE(w.playerBySession(key, next + World::kSessionLifeMs + 1));
        return 0;
    });
    // The step counts from the time in the file, not from the last use: this request comes only
    // kUseWriteStepMs - 400 after the one before, and is written.
    const int64_t later = realTime = opened + World::kUseWriteStepMs;
    ASSERT_EQ(bagWith(key), kStatusSuccess) << lines.back();
    EXPECT_EQ(usedInFile(), later) << "a step past the file's: written";
    realTime += 10;
    ASSERT_EQ(bagWith(key), kStatusSuccess) << lines.back();
    EXPECT_EQ(usedInFile(), later);
    // The use 10 ms after the last write is still waiting, and no further request comes to push it
    // out.
    service.close();
    EXPECT_EQ(usedInFile(), realTime) << "the close writes what waits";
}

TEST_F(Sessions, APasswordChangeEndsEveryKeyOfTheAccount) {
    // Two keys from different login commands, as the change must end both. The second account's
    // key shows that it does not end every session there is.
    const std::string one = login(kCmdPcUserLogin, kAccount, kPassword).sessionKey;
    const std::string two = login(kCmdLoginWithAccount, kAccount, kPassword).sessionKey;
    const std::string other = login(kCmdPcUserLogin, kSecondAccount, kSecondPassword).sessionKey;
    ASSERT_FALSE(one.empty() || two.empty() || other.empty());
    change([](World& w) {
        DevServer::Player demo = *w.player(kPlayerId);
        w.setPassword(demo, "ownpass9");
    });
    EXPECT_EQ(bagWith(one), kStatusSessionExpired) << lines.back();
    EXPECT_EQ(bagWith(two), kStatusSessionExpired) << lines.back();
    EXPECT_EQ(bagWith(other), kStatusSuccess) << "another account's: " << lines.back();
    // Only keys from before the change end: a login with the new password opens the farm again.
    const std::string renewed = login(kCmdPcUserLogin, kAccount, "ownpass9").sessionKey;
    EXPECT_EQ(bagWith(renewed), kStatusSuccess) << lines.back();
}

}  // namespace
