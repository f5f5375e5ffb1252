// tests/support/game_test_server.h
// A game server for tests on 127.0.0.1 (a port it chose): it reads each POST
// to its Content-Length, checks the "FM" header, the body length and the MD5
// signature, records the request, and answers with what the test's responder
// scripts: whole replies or pieces with pauses between them, silence, a cut
// connection. Kept connections serve request after request. A world's id
// asked for (GET /world/id) is kWorldId unless the test says otherwise,
// answered apart from the game's requests (neither recorded nor counted
// with them). Stops (shutting its connections down) when destroyed.
#pragma once

#include "tests/support/loopback_server.h"
#include "tests/support/wait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

struct GameRequest {
    std::string text;    // the HTTP text before the packet
    std::string packet;  // header and body, without the signature
    uint32_t command = 0;
    uint32_t sequence = 0;
    uint32_t bodyLength = 0;
    bool headerOk = false;     // magic "FM", version 5, body length matches
    bool signatureOk = false;  // MD5 of packet and salt matches
    int connection = 0;        // 1 for the first connection accepted, ...
};

struct ReplyScript {
    std::vector<std::string> pieces;  // written one after the other
    int pauseMs = 0;                  // between pieces
    bool close = false;               // close the connection after the pieces
    int silenceMs = 0;                // then wait this long before going on
};

class GameTestServer {
public:
    using Responder = std::function<ReplyScript(const GameRequest&)>;

    static constexpr const char* kWorldId = "7e57000000000000000000000000d0d0";

    explicit GameTestServer(Responder responder);
    ~GameTestServer();

    sockaddr_in address() const { return mServer->address(); }
    uint16_t port() const { return mServer->port(); }
    int connections() const { return mServer->connectionsAccepted(); }
    std::vector<GameRequest> received() const;
    // Scripts written to their last piece, over all connections.
    int repliesWritten() const { return mRepliesWritten.load(); }
    // The same, only for the requests received from the `first`-th on: the
    // reply to an earlier request may still be on its way out (the client
    // can read it before the server counts it).
    int repliesWrittenFrom(std::size_t first) const;
    // Connections closed by a script's `close`, counted once the close is done.
    int connectionsClosed() const { return mConnectionsClosed.load(); }
    // Blocks until `enough` holds for the requests received so far (true),
    // or `cap` runs out (false): by default the hang guard, for waits on
    // what must come. `enough` runs under the server's lock.
    bool waitForReceived(const std::function<bool(const std::vector<GameRequest>&)>& enough,
                         std::chrono::milliseconds cap = kHangGuard) const;
    // What GET /world/id gets from now on: `id` as the body; "" a 404, as
    // from a server of no world. `silent`: no answer at all, the connection
    // held until the client gives up.
    void answerWorldId(const std::string& id, bool silent = false);
    // The GET /world/id requests that came, answered or not.
    int worldIdAsks() const { return mWorldIdAsks.load(); }
    void stop() { mServer->stop(); }

    // Reply bodies: the 64-byte head (Ret, the echoed request header, a
    // session key, a word, the ErrorCode) and the payload.
    static std::string replyBody(const GameRequest& request, uint32_t errorCode, const std::string& payload,
                                 uint32_t ret = 0);
    // Answers every request whole, with ErrorCode 10000 and the payload that
    // `payloadOf` gives for the request.
    static Responder payloadResponder(std::function<std::string(const GameRequest&)> payloadOf);
    // `reply` held back for kHoldBack before it goes out (a server stopped
    // meanwhile never sends it): repliesWritten() tells whether a client
    // waited for it.
    static ReplyScript heldReply(const std::string& reply);
    // Whole HTTP replies.
    static std::string contentLengthReply(const std::string& body);
    static std::string chunkedGzipReply(const std::string& body, std::size_t chunkSize = 1000);
    static std::string gzip(const std::string& bytes);
    // Every byte position of `bytes` as a split into two pieces, or each byte alone.
    static std::vector<std::string> splitAt(const std::string& bytes, std::size_t at);

private:
    void serve(LoopbackConnection& connection);

    Responder mResponder;
    mutable std::mutex mLock;
    mutable std::condition_variable mArrived;
    std::vector<GameRequest> mReceived;
    std::vector<bool> mReplied;  // by the index in mReceived
    int mNextConnection = 0;
    std::atomic<int> mRepliesWritten{0};
    std::atomic<int> mConnectionsClosed{0};
    std::string mWorldId = kWorldId;  // under mLock
    bool mWorldIdSilent = false;      // under mLock
    std::atomic<int> mWorldIdAsks{0};
    std::unique_ptr<LoopbackServer> mServer;
};

}  // namespace TestSupport
