// zorvo_dev_server: the development server the demo runs the client against.
// It listens on 127.0.0.1 with a port the system chooses, writes "port N" as
// its first line, and serves until SIGTERM or SIGINT. Each request is logged
// on one line. The update check (7015) finds the client current; the demo
// account logs in (1006: account "demo", password "demo123"; a first login is
// answered with 10000); the game's other replies are added here as the
// protocol lands, and until then they are answered 404.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/net/password_cipher.h"
#include "engine/core/byte_reader.h"
#include "tests/support/farm_server.h"
#include "tests/support/game_test_server.h"
#include "tests/support/update_check_reply.h"

namespace {

using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

constexpr const char* kDemoAccount = "demo";
constexpr const char* kDemoPassword = "demo123";
constexpr uint64_t kDemoUserId = 10001;
constexpr uint32_t kSuccess = 10000;
constexpr uint32_t kWrongPassword = 10065;
constexpr float kClientVersion = 1.05f;

ReplyScript answer(const std::string& httpReply) { return ReplyScript{{httpReply}, 0, false, 0}; }

ReplyScript notServed(const GameRequest& r) {
    const std::string firstLine = r.text.substr(0, r.text.find("\r\n"));
    std::printf("request: %s (command %u): not served\n", firstLine.c_str(), r.command);
    std::fflush(stdout);
    return answer("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
}

// 1006: the account and the password's cipher text, each a length-prefixed text.
ReplyScript login(const GameRequest& r) {
    const std::string body = r.packet.size() > 20 ? r.packet.substr(20) : std::string();
    Korrin::ByteReader in(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    const std::string account = in.string(in.u32be());
    const std::string cipher = in.string(in.u32be());
    char* expected = Korrin::EncryptPwd(kDemoPassword, Korrin::kLoginKeyText);
    const bool accepted = !in.failed() && r.signatureOk && account == kDemoAccount && expected && cipher == expected;
    std::free(expected);
    std::printf("login %s: %s\n", account.c_str(), accepted ? "accepted" : "refused");
    std::fflush(stdout);
    const std::string reply = accepted ? GameTestServer::replyBody(r, kSuccess, TestSupport::loginPayload(kDemoUserId))
                                       : GameTestServer::replyBody(r, kWrongPassword, "");
    return answer(GameTestServer::contentLengthReply(reply));
}

// 7015: the release the client already has, with no file to fetch.
ReplyScript updateCheck(const GameRequest& r) {
    std::printf("update check: nothing to fetch\n");
    std::fflush(stdout);
    const std::string payload = TestSupport::matchFilesPayload(kClientVersion, kClientVersion, {});
    return answer(GameTestServer::contentLengthReply(GameTestServer::replyBody(r, kSuccess, payload)));
}

ReplyScript respond(const GameRequest& r) {
    if (r.headerOk && r.command == 1006) return login(r);
    if (r.headerOk && r.command == 7015) return updateCheck(r);
    return notServed(r);
}

}  // namespace

int main() {
    // The serving threads inherit the blocked signals; main takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    GameTestServer server(respond);
    if (server.port() == 0) {
        std::fprintf(stderr, "zorvo_dev_server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
