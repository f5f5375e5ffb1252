// tests/support/game_test_server.cpp
#include "tests/support/game_test_server.h"

#include "protocol/request_packet.h"
#include "server/protocol/game_packet.h"
#include "tests/support/reply_writer.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace TestSupport {

namespace {

// Going through uint8_t keeps bytes of 0x80 and above from sign-extending into the higher ones.
// The caller makes sure four bytes exist at `at`; 00 00 03 F3 gives 1011.
uint32_t be32(const std::string& bytes, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// The header name is matched in exactly this case. Without it the length is 0 and the request
// counts as having no content.
std::size_t contentLengthOf(const std::string& text) {
    const std::string name = "Content-Length:";
    const std::size_t at = text.find(name);
    if (at == std::string::npos) return 0;
    return static_cast<std::size_t>(std::strtoul(text.c_str() + at + name.size(), nullptr, 10));
}

}  // namespace

// mServer is declared last, so the lock, the lists and the counters exist before a connection can
// reach serve().
GameTestServer::GameTestServer(Responder responder)
    : mResponder(std::move(responder)),
      mServer(std::make_unique<LoopbackServer>([this](LoopbackConnection& c) { serve(c); })) {}

// Stopping comes before any member is destroyed, since serve() uses them all.
GameTestServer::~GameTestServer() { mServer->stop(); }

std::vector<GameRequest> GameTestServer::received() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mReceived;
}

// A `first` beyond the requests received so far gives 0.
int GameTestServer::repliesWrittenFrom(std::size_t first) const {
    std::lock_guard<std::mutex> guard(mLock);
    int written = 0;
    for (std::size_t i = first; i < mReplied.size(); ++i) written += mReplied[i] ? 1 : 0;
    return written;
}

void GameTestServer::answerWorldId(const std::string& id, bool silent) {
    std::lock_guard<std::mutex> guard(mLock);
    mWorldId = id;
    mWorldIdSilent = silent;
}

// The condition is tested before waiting, so requests that already came count. `enough` must not
// call received() or another method that takes mLock: the mutex is not recursive.
bool GameTestServer::waitForReceived(const std::function<bool(const std::vector<GameRequest>&)>& enough,
                                     std::chrono::milliseconds cap) const {
    std::unique_lock<std::mutex> guard(mLock);
    return mArrived.wait_for(guard, cap, [&] { return enough(mReceived); });
}

// Handles one connection from start to end: read a request, record it, wake waiting tests, play
// the script, then loop for the next. A failed read, write or pause ends it, and the request at
// hand then stays marked as unanswered.
void GameTestServer::serve(LoopbackConnection& connection) {
    int number;
    {
        std::lock_guard<std::mutex> guard(mLock);
        number = ++mNextConnection;
    }
    for (;;) {
        GameRequest request;
        request.connection = number;
        // A kept connection waits for the client's next request as long as
        // the test runs: stopping the server ends the wait.
        const int idleMs = static_cast<int>(std::chrono::milliseconds(kHangGuard).count());
        if (!connection.readUntil("\r\n\r\n", &request.text, idleMs)) return;
        // Tested before any content is read or recorded, which keeps these requests out of
        // mReceived. The id and the silent flag are copied under one lock so they belong together,
        // and the lock is free again before the write or the long wait.
        if (request.text.rfind("GET /world/id ", 0) == 0) {
            std::string id;
            bool silent;
            {
                std::lock_guard<std::mutex> guard(mLock);
                id = mWorldId;
                silent = mWorldIdSilent;
            }
            ++mWorldIdAsks;
            if (silent) {
                connection.waitForClose(idleMs);
                return;
            }
            const std::string noWorld = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            connection.write(id.empty() ? noWorld : contentLengthReply(id));
            connection.close();
            return;
        }
        const std::size_t length = contentLengthOf(request.text);
        std::string content;
        if (!connection.readExactly(&content, length, idleMs)) return;
        // The signature is the tail of the content, the packet all before it. Shorter content is
        // still recorded, with an empty packet, command 0 and both flags false.
        if (content.size() >= Korrin::kRequestHeaderSize + Korrin::kSignatureSize) {
            request.packet = content.substr(0, content.size() - Korrin::kSignatureSize);
            const std::string signature = content.substr(request.packet.size());
            request.command = be32(request.packet, 4);
            request.bodyLength = be32(request.packet, 12);
            request.sequence = be32(request.packet, 16);
            // The explicit length 4 is needed: built from the literal alone, the string would end
            // at the NUL after "FM".
            request.headerOk = request.packet.compare(0, 4, std::string("FM\0\5", 4)) == 0 &&
                               request.bodyLength == request.packet.size() - Korrin::kRequestHeaderSize;
            request.signatureOk = DevServer::signatureOf(request.packet) == signature;
        }
        std::size_t index;
        {
            std::lock_guard<std::mutex> guard(mLock);
            // The two lists grow together under one lock, so one index serves both. The index is
            // kept rather than a reference, because other connections may make the vectors
            // reallocate.
            index = mReceived.size();
            mReceived.push_back(request);
            mReplied.push_back(false);
        }
        // Waiters wake before the responder runs, so a test can see a request whose reply is still
        // held back.
        mArrived.notify_all();
        // Called without the lock, so a responder may itself use received().
        const ReplyScript script = mResponder(request);
        for (std::size_t i = 0; i < script.pieces.size(); ++i) {
            if (i > 0 && script.pauseMs > 0 && !connection.pause(script.pauseMs)) return;
            if (!connection.write(script.pieces[i])) return;
        }
        {
            std::lock_guard<std::mutex> guard(mLock);
            // Set once the last piece is out; a script with no pieces counts as written too.
            mReplied[index] = true;
        }
        ++mRepliesWritten;
        if (script.close) {
            connection.close();
            ++mConnectionsClosed;
            return;
        }
        if (script.silenceMs > 0 && !connection.pause(script.silenceMs)) return;
    }
}

// The first bytes of the request packet are echoed in the head; a request too short to be parsed
// has an empty packet, so nothing of it is echoed.
std::string GameTestServer::replyBody(const GameRequest& request, uint32_t errorCode, const std::string& payload,
                                      uint32_t ret) {
    return replyHead(errorCode, std::string(Korrin::kSessionKeySize, 'k'), ret,
                     request.packet.substr(0, Korrin::kRequestHeaderSize)) +
           payload;
}

ReplyScript GameTestServer::heldReply(const std::string& reply) {
    // The pause comes between pieces: an empty first piece puts it before the reply.
    return ReplyScript{{std::string(), reply}, kHoldBackMs, false, 0};
}

GameTestServer::Responder GameTestServer::payloadResponder(std::function<std::string(const GameRequest&)> payloadOf) {
    return [payloadOf](const GameRequest& r) {
        return ReplyScript{{contentLengthReply(replyBody(r, 10000, payloadOf(r)))}, 0, false, 0};
    };
}

std::string GameTestServer::contentLengthReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string GameTestServer::gzip(const std::string& bytes) {
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Window bits of 31 are 15 for the largest window plus 16, which makes zlib write a gzip
    // header and trailer instead of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the worst-case size, so the single Z_FINISH call below can complete;
    // the string is then cut to what was written.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string GameTestServer::chunkedGzipReply(const std::string& body, std::size_t chunkSize) {
    const std::string packed = gzip(body);
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[32];
    for (std::size_t at = 0; at < packed.size(); at += chunkSize) {
        const std::string chunk = packed.substr(at, chunkSize);
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        reply += size + chunk + "\r\n";
    }
    // The chunk of size zero marks the end of the body.
    return reply + "0\r\n\r\n";
}

// A cut at 0 or at or past the end gives the whole string as one piece, so no empty piece arises
// from it: "abcd" at 1 gives "a" and "bcd", at 4 just "abcd".
std::vector<std::string> GameTestServer::splitAt(const std::string& bytes, std::size_t at) {
    if (at == 0 || at >= bytes.size()) return {bytes};
    return {bytes.substr(0, at), bytes.substr(at)};
}

}  // namespace TestSupport
