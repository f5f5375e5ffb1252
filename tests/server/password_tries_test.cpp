// Password tries through the game's requests on the service's own clock:
// after five wrong passwords for an account from one address within ten
// minutes, every way of trying a password (the three logins and the
// password check) refuses that address's tries at once, the right password
// too, while the owner logs in from elsewhere; the log says so once; the
// wait over, the right password is served again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "server/game_service.h"
#include "server/handlers/handler.h"
#include "server/hash_rate.h"
#include "server/password_throttle.h"
#include "server/protocol/request_reader.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace DemoCatalog;
using DevServer::PasswordThrottle;
using ServerTest::RawClient;
using ServerTest::RawReply;

class PasswordTries : public ServerTest::ServiceTest {
protected:
    // One try of `password` for the demo player through `command`, from `address`.
    RawReply attempt(uint32_t command, const std::string& password, const std::string& address) {
        const std::string cipher = DevServer::cipherOf(password, Korrin::kLoginKeyText);
        switch (command) {
        case kCmdPcUserLogin: {
            Korrin::GPcUserLoginParam param;
            param.account = kAccount;
            param.password = cipher;
            RawClient anyone(1);
            return answer(anyone, param, address);
        }
        case kCmdUserLogin: {
            Korrin::GUserLoginParam param;
            std::snprintf(param.account, sizeof param.account, "%s", kAccount);
            param.loginFlag = 1;
            param.password = cipher;
            RawClient anyone(1);
            return answer(anyone, param, address);
        }
        case kCmdLoginWithAccount: {
            Korrin::GLoginWithAccountParam param;
            std::snprintf(param.account, sizeof param.account, "%s", kAccount);
            std::snprintf(param.password, sizeof param.password, "%s", cipher.c_str());
            RawClient anyone(1);
            return answer(anyone, param, address);
        }
        default: {
            // The check sends the cipher under the session key.
            RawClient me = as(kPlayerId);
            Korrin::GCheckPasswordParam param;
            std::snprintf(param.account, sizeof param.account, "%s", kAccount);
            std::snprintf(param.password, sizeof param.password, "%s",
                          DevServer::cipherOf(password, me.session().c_str()).c_str());
            return answer(me, param, address);
        }
        }
    }
    int linesSaying(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(PasswordTries, WaitAfterFiveWrongFromOneAddressWhileTheOwnerLogsInElsewhere) {
    realTime = 1700000000000;
    int round = 0;
    for (uint32_t command : {kCmdPcUserLogin, kCmdUserLogin, kCmdLoginWithAccount, kCmdCheckPassword}) {
        SCOPED_TRACE(command);
        // Each round from wide places of its own: one account's wrong
        // passwords count over its wide place too.
        ++round;
        const std::string guesser = "10." + std::to_string(round) + ".0.1", owner = "10." + std::to_string(round) + ".1.1";
        for (int i = 0; i < PasswordThrottle::kWrongTries; ++i) {
            const RawReply wrong = attempt(command, "guess" + std::to_string(i), guesser);
            EXPECT_EQ(wrong.errorCode, static_cast<uint32_t>(kStatusWrongPassword)) << lines.back();
            // The check comes with a session of its own; a login gets none.
            if (command != kCmdCheckPassword) EXPECT_EQ(wrong.sessionKey, "");
        }
        const std::string said = PasswordThrottle::startText(kAccount, guesser);
        EXPECT_EQ(linesSaying(said), 1) << lines.back();
        for (int i = 0; i < 3; ++i) {
            const RawReply waiting = attempt(command, kPassword, guesser);
            EXPECT_EQ(waiting.errorCode, static_cast<uint32_t>(kStatusServerOverloaded)) << "the right one, unchecked";
            if (command != kCmdCheckPassword) EXPECT_EQ(waiting.sessionKey, "");
        }
        EXPECT_EQ(linesSaying(said), 1) << "said once";
        EXPECT_EQ(attempt(command, kPassword, owner).errorCode, static_cast<uint32_t>(kStatusSuccess))
            << "the owner elsewhere: " << lines.back();
        realTime += PasswordThrottle::kFirstWaitMs - 1;
        EXPECT_EQ(attempt(command, kPassword, guesser).errorCode, static_cast<uint32_t>(kStatusServerOverloaded));
        realTime += 1;
        EXPECT_EQ(attempt(command, kPassword, guesser).errorCode, static_cast<uint32_t>(kStatusSuccess))
            << "the wait over: " << lines.back();
    }
}

// Logins whose requests end between their hash and their check (the game
// gave up, a phone dropped, the player closed it): each is counted by what
// its check found. Right passwords so dropped are never wrong ones, however
// many; wrong ones still count, and the account waits after kWrongTries.
TEST_F(PasswordTries, LoginsDroppedAfterTheirHashCountAsTheirChecksFound) {
    realTime = 1700000000000;
    struct Case {
        const char* what;
        const char* password;
        int drops;
        uint32_t then;  // a right login's answer after them
    } cases[] = {
        {"right passwords", kPassword, 8, kStatusSuccess},
        {"wrong passwords", "guess12", PasswordThrottle::kWrongTries, kStatusServerOverloaded},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string address = "10.20." + std::to_string(++round) + ".1";
        for (int i = 0; i < c.drops; ++i) {
            // Each within the account's pace of hashes: the rate refuses none.
            realTime += DevServer::HashRate::kAccountEveryMs;
            Korrin::GPcUserLoginParam param;
            param.account = kAccount;
            param.password = DevServer::cipherOf(c.password, Korrin::kLoginKeyText);
            RawClient anyone(1);
            const auto login = service.start(anyone.content(nullptr, param), std::string(), address);
            service.runRound(*login);
            EXPECT_FALSE(login->done()) << i << ": " << login->logLine();
            if (!login->done()) DevServer::GameService::finishPasswords(*login);
        }
        EXPECT_EQ(service.passwordThrottle().triesInFlight(), 0);
        EXPECT_EQ(attempt(kCmdPcUserLogin, kPassword, address).errorCode, static_cast<uint32_t>(c.then))
            << lines.back();
    }
}

}  // namespace

namespace {

// Texts longer than the game ever sends are refused before the throttle
// keeps them or a log line carries them: a login's account, its cipher, a
// message's text.
TEST_F(PasswordTries, TextsLongerThanTheGameSendsAreNeitherKeptNorLogged) {
    const std::string huge(250000, 'a');
    struct Case {
        const char* what;
        std::function<RawReply()> send;
        uint32_t refusedWith;
    };
    const Case cases[] = {
        {"a login's account",
         [&] {
             Korrin::GPcUserLoginParam param;
             param.account = huge;
             param.password = DevServer::cipherOf("guess1", Korrin::kLoginKeyText);
             RawClient anyone(1);
             return answer(anyone, param, "10.0.0.9");
         },
         kStatusNotSupported},
        {"a login's cipher",
         [&] {
             Korrin::GPcUserLoginParam param;
             param.account = kAccount;
             param.password = huge;
             RawClient anyone(1);
             return answer(anyone, param, "10.0.0.9");
         },
         kStatusNotSupported},
        {"a message",
         [&] {
             Korrin::GSendMsgParam param;
             param.secondText = huge;
             param.firstId = kPlayerId;
             RawClient me = as(kPlayerId);
             return answer(me, param, "10.0.0.9");
         },
         kStatusNotSupported},
    };
    for (const Case& c : cases) {
        const RawReply reply = c.send();
        EXPECT_EQ(reply.errorCode, c.refusedWith) << c.what << ": " << lines.back();
        EXPECT_LT(lines.back().size(), 400u) << c.what;
    }
    EXPECT_EQ(service.passwordThrottle().addressesKept(), 0u) << "nothing counted of a request the game never sends";
    // An account as long as the game sends stays whole in the log line.
    Korrin::GUserLoginParam param;
    std::snprintf(param.account, sizeof param.account, "%s", "abcdefghijklmnopqrs");
    param.password = DevServer::cipherOf("guess1", Korrin::kLoginKeyText);
    RawClient anyone(1);
    answer(anyone, param, "10.0.0.9");
    EXPECT_NE(lines.back().find("abcdefghijklmnopqrs"), std::string::npos) << lines.back();
}

TEST(LogText, CutsALongTextAtACharacter) {
    EXPECT_EQ(DevServer::logText("short"), "short");
    EXPECT_EQ(DevServer::logText(std::string(50, 'a'), 10), "aaaaaaaaaa…(50 bytes)");
    EXPECT_EQ(DevServer::logText("ab\xE7\x89\xA7\xE5\x9C\xBA", 4), "ab…(8 bytes)") << "not inside 牧";
}

}  // namespace
