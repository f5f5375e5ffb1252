// The reply side without sockets: header fields, the HTTP reader fed in every
// split (Content-Length and chunked gzip bodies), its refusals of bad framing,
// inflating, the reply head and the dispatch to a result class.
#include "client/net/farm_request.h"
#include "client/net/farm_result.h"
#include "client/net/profile_store.h"
#include "client/net/request_build.h"
#include "client/net/social_request_params.h"

#include "tests/support/game_test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;

namespace {

// Feeds the pieces to a request the way the socket client does (each piece
// in a buffer with a NUL behind it). Returns false when a read is refused.
bool feed(GFarmRst& request, const std::vector<std::string>& pieces, bool* done) {
    *done = false;
    for (const std::string& piece : pieces) {
        int capacity = piece.size() > 4096 ? static_cast<int>(piece.size()) : 4096;
        char* buffer = new char[capacity + 1];
        std::memcpy(buffer, piece.data(), piece.size());
        buffer[piece.size()] = 0;
        int used = 0;
        const bool ok = request.onReceive(&buffer, static_cast<int>(piece.size()), &used, done, &capacity);
        delete[] buffer;
        if (!ok) return false;
        EXPECT_EQ(used, 0);
    }
    return true;
}

std::vector<std::string> bytewise(const std::string& bytes) {
    std::vector<std::string> pieces;
    for (char c : bytes) pieces.emplace_back(1, c);
    return pieces;
}

std::string bodyOf(const ByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.size);
}

std::string sampleBody(std::size_t size) {
    std::string body;
    for (std::size_t i = 0; i < size; ++i) body += static_cast<char>('a' + (i * 7) % 26);
    return body;
}

}  // namespace

TEST(ProfileStore, ReadsHeaderLinesIgnoringTheCaseOfNames) {
    ProfileStore* store =
        ProfileStore::parseText("Content-Length: 42\r\ncontent-encoding:gzip \r\nno colon here\r\nX-Empty:\r\n:nameless\n");
    ASSERT_NE(store, nullptr);
    EXPECT_STREQ(ProfileStore::findEntry(store, "Content-Length"), "42");
    EXPECT_STREQ(ProfileStore::findEntry(store, "CONTENT-ENCODING"), "gzip");
    EXPECT_STREQ(ProfileStore::findEntry(store, "X-Empty"), "");
    EXPECT_EQ(ProfileStore::findEntry(store, "no colon here"), nullptr);
    EXPECT_EQ(ProfileStore::findEntry(store, ""), nullptr);
    EXPECT_EQ(ProfileStore::findEntry(nullptr, "Content-Length"), nullptr);
    ProfileStore::release(store);
    EXPECT_EQ(ProfileStore::parseText(nullptr), nullptr);
}

TEST(ReplyReader, ContentLengthReplyCompletesInEverySplit) {
    const std::string body = sampleBody(300);
    const std::string reply = GameTestServer::contentLengthReply(body);
    for (std::size_t at = 0; at <= reply.size(); ++at) {
        SCOPED_TRACE(at);
        GFarmRst request;
        bool done = false;
        ASSERT_TRUE(feed(request, GameTestServer::splitAt(reply, at), &done));
        EXPECT_TRUE(done);
        EXPECT_EQ(bodyOf(request.rawBody()), body);
    }
    GFarmRst byByte;
    bool done = false;
    ASSERT_TRUE(feed(byByte, bytewise(reply), &done));
    EXPECT_TRUE(done);
    EXPECT_EQ(bodyOf(byByte.rawBody()), body);
}

TEST(ReplyReader, ContentLengthReplyIsCompleteExactlyWhenTheBodyIs) {
    GFarmRst request;
    bool done = true;
    ASSERT_TRUE(feed(request, {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab"}, &done));
    EXPECT_FALSE(done);
    ASSERT_TRUE(feed(request, {"cd"}, &done));
    EXPECT_FALSE(done);
    ASSERT_TRUE(feed(request, {"e"}, &done));
    EXPECT_TRUE(done);

    GFarmRst empty;
    ASSERT_TRUE(feed(empty, {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, &done));
    EXPECT_TRUE(done);
    EXPECT_EQ(empty.rawBody().size, 0u);
}

TEST(ReplyReader, ChunkedGzipReplyCompletesInEverySplit) {
    const std::string body = sampleBody(5000);
    const std::string reply = GameTestServer::chunkedGzipReply(body, 37);
    for (std::size_t at = 0; at <= reply.size(); at += (at < 120 ? 1 : 29)) {
        SCOPED_TRACE(at);
        GFarmRst request;
        bool done = false;
        ASSERT_TRUE(feed(request, GameTestServer::splitAt(reply, at), &done));
        ASSERT_TRUE(done);
        ASSERT_TRUE(request.chunked());
        ASSERT_TRUE(request.inflateBody());
        EXPECT_EQ(bodyOf(request.inflatedBody()), body);
    }
    GFarmRst byByte;
    bool done = false;
    ASSERT_TRUE(feed(byByte, bytewise(reply), &done));
    ASSERT_TRUE(done);
    ASSERT_TRUE(byByte.inflateBody());
    EXPECT_EQ(bodyOf(byByte.inflatedBody()), body);
}

TEST(ReplyReader, ChunkOfFiveThousandBytesInPiecesAndAnUppercaseSize) {
    const std::string packed = GameTestServer::gzip(sampleBody(20000));
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n";
    char size[16];
    std::snprintf(size, sizeof size, "%zX;ext=1\r\n", packed.size());
    reply += size + packed + "\r\n0\r\n\r\n";
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < reply.size(); at += 1000) pieces.push_back(reply.substr(at, 1000));
    GFarmRst request;
    bool done = false;
    ASSERT_TRUE(feed(request, pieces, &done));
    ASSERT_TRUE(done);
    ASSERT_TRUE(request.inflateBody());
    EXPECT_EQ(bodyOf(request.inflatedBody()), sampleBody(20000));
}

TEST(ReplyReader, BadFramingIsRefused) {
    const std::string chunkedHead = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n";
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"no length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nabc"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"},
        {"text length", "HTTP/1.1 200 OK\r\nContent-Length: 12ab\r\n\r\n"},
        {"length past 4 GiB", "HTTP/1.1 200 OK\r\nContent-Length: 4294967306\r\n\r\n"},
        {"length past 64-bit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 30\r\n\r\nabc"},
        {"negative chunk", chunkedHead + "-5\r\nabcde\r\n"},
        {"chunk size of text", chunkedHead + "zz\r\n"},
        {"empty chunk size", chunkedHead + "\r\n"},
        {"chunk past 64-bit", chunkedHead + "1FFFFFFFFFFFFFFFF\r\n"},
        {"chunk over the cap", chunkedHead + "FFFFFFFF\r\n"},
        {"chunk longer than its size", chunkedHead + "3\r\nabcdef\r\n"},
        {"endless size line", chunkedHead + std::string(200, '1')},
        {"endless header", "HTTP/1.1 200 OK\r\n" + std::string(70000, 'h')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GFarmRst request;
        bool done = false;
        EXPECT_FALSE(feed(request, {c.reply}, &done));
        GFarmRst byByte;
        if (c.reply.size() < 1000) {
            EXPECT_FALSE(feed(byByte, bytewise(c.reply), &done));
        }
    }
}

// A reply ends exactly where its framing says. Bytes after it belong to no
// request: the reply stands, and its connection must not carry another.
TEST(ReplyReader, ReplyEndsWhereItsFramingSaysAndStrayBytesEndTheConnection) {
    const std::string chunked = GameTestServer::chunkedGzipReply("abc", 2);
    const std::string chunkedHead = chunked.substr(0, chunked.size() - 5);  // without "0\r\n\r\n"
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        bool done;
        bool kept;
    } cases[] = {
        {"exact length", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab"}, true, true},
        {"bytes past the length with the header", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabc"}, true, false},
        {"bytes past the length later", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\na", "bc"}, true, false},
        {"chunked, exact", {chunked}, true, true},
        {"chunked, last line not yet here", {chunkedHead + "0\r\n"}, false, true},
        {"chunked with trailers", {chunkedHead + "0\r\nX-Sum: 1\r\nX-More: 2\r\n\r\n"}, true, true},
        {"chunked, then a stray reply", {chunked + "HTTP/1.1 200 OK\r\n"}, true, false},
        {"HTTP/1.0", {"HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\na"}, true, false},
        {"asks to close", {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\na"}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GFarmRst request;
        bool done = false;
        ASSERT_TRUE(feed(request, c.pieces, &done));
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(request.keepConnection(), c.kept);
    }
}

// A body that inflates past the limit stops there and keeps nothing; a cancel
// stops the inflate at once, without the inflate error.
TEST(ReplyReader, InflateStopsAtTheLimitOrOnCancel) {
    const std::string bomb = GameTestServer::chunkedGzipReply(std::string(GFarmRst::kMaxBodyBytes + 1, 'z'), 8000);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "limit");
        GFarmRst request;
        bool done = false;
        ASSERT_TRUE(feed(request, {bomb}, &done));
        ASSERT_TRUE(done);
        const std::atomic<bool> flag{cancelled};
        request.setCancelFlags(nullptr, &flag);
        EXPECT_FALSE(request.inflateBody());
        EXPECT_EQ(request.lastError(), cancelled ? kNetErrorNetwork : kNetErrorInflate);
        EXPECT_EQ(request.inflatedBody().size, 0u);
        EXPECT_EQ(request.inflatedBody().capacity, 0u);
    }
}

TEST(ReplyReader, UncompressedOrTruncatedBodiesFailToInflate) {
    const std::string packed = GameTestServer::gzip(sampleBody(4000));
    const struct {
        const char* name;
        std::string raw;
    } cases[] = {{"plain", "plain bytes, not compressed"},
                 {"truncated", packed.substr(0, packed.size() / 2)},
                 {"corrupt", packed.substr(0, 10) + std::string(40, '\x55') + packed.substr(50)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GFarmRst request;
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", c.raw.size());
        bool done = false;
        ASSERT_TRUE(feed(request,
                         {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + std::string(size) + c.raw + "\r\n0\r\n\r\n"},
                         &done));
        ASSERT_TRUE(done);
        EXPECT_FALSE(request.inflateBody());
        EXPECT_EQ(request.lastError(), kNetErrorInflate);
    }
    GFarmRst empty;
    EXPECT_FALSE(empty.inflateBody());
    EXPECT_EQ(empty.lastError(), kNetErrorInflate);
}

TEST(ReplyReader, ResetClearsTheExchangeButNotTheParameter) {
    GFarmRst request;
    auto* param = new GMatchFilesParam;
    ASSERT_TRUE(buildRequest(param, &request, true));
    bool done = false;
    ASSERT_TRUE(feed(request, {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx"}, &done));
    request.reset();
    EXPECT_EQ(request.param(), nullptr);
    EXPECT_EQ(request.command(), 0u);
    EXPECT_TRUE(request.headerPending());
    EXPECT_EQ(request.rawBody().size, 0u);
    EXPECT_EQ(request.sendBuffer().size, 0u);
    delete param;  // a reset forgets the parameter; its owner frees it
}

// A result class that records what the dispatch gave it.
struct Seen {
    int handled = 0;
    int lastError = -1;
    bool success = false;
    IParam* param = nullptr;
    std::string payload;
};
Seen sSeen;

class RecordingResult : public IFarmResult {
public:
    bool decode(const uint8_t* data, uint32_t length) override {
        uint32_t used = 0;
        if (!parseHead(data, length, &used)) return false;
        sSeen.payload.assign(reinterpret_cast<const char*>(data) + used, length - used);
        success = true;
        return true;
    }
    void handle(IParam* param) override {
        ++sSeen.handled;
        sSeen.lastError = lastError;
        sSeen.success = success;
        sSeen.param = param;
    }
};

class ReplyHead : public RecordingResult {};

TEST(ReplyHeadTest, HeadIsCheckedAndItsErrorTextKept) {
    GameRequest echo;
    echo.packet = std::string(20, 'e');
    const std::string success = GameTestServer::replyBody(echo, 10000, "");
    ASSERT_EQ(success.size(), 64u);
    ReplyHead head;
    uint32_t used = 0;
    EXPECT_TRUE(head.parseHead(reinterpret_cast<const uint8_t*>(success.data()), 64, &used));
    EXPECT_EQ(used, 64u);
    EXPECT_EQ(head.Ret, 0u);
    EXPECT_EQ(head.ErrorCode, 10000u);
    EXPECT_STREQ(head.sessionKey, std::string(32, 'k').c_str());

    const std::string failure = GameTestServer::replyBody(echo, 10004, std::string(40, 'm'));
    ReplyHead refused;
    EXPECT_FALSE(refused.parseHead(reinterpret_cast<const uint8_t*>(failure.data()),
                                   static_cast<uint32_t>(failure.size()), &used));
    EXPECT_EQ(refused.ErrorCode, 10004u);
    EXPECT_EQ(used, 64u);
    EXPECT_STREQ(refused.errorText, std::string(32, 'm').c_str());

    // Every shorter head is refused without reading past it; so is a Ret other than 0.
    for (uint32_t length = 0; length < 64; ++length) {
        ReplyHead shortHead;
        EXPECT_FALSE(shortHead.parseHead(reinterpret_cast<const uint8_t*>(success.data()), length, &used)) << length;
    }
    const std::string wrong = GameTestServer::replyBody(echo, 10000, "", 1);
    ReplyHead wrongRet;
    EXPECT_FALSE(wrongRet.parseHead(reinterpret_cast<const uint8_t*>(wrong.data()), 64, &used));
    EXPECT_EQ(wrongRet.Ret, 1u);
    ReplyHead echoOnly;
    EXPECT_FALSE(echoOnly.parseEcho(reinterpret_cast<const uint8_t*>(success.data()), 19, &used));
    EXPECT_EQ(used, 0u);
}

TEST(Dispatch, DecodesAndHandlesTheResultOfTheCommand) {
    registerResultClass(7015, [] { return static_cast<IFarmResult*>(new RecordingResult); });
    GameRequest echo;
    echo.packet = std::string(20, 'e');
    const std::string body = GameTestServer::replyBody(echo, 10000, "payload");

    const struct {
        const char* name;
        std::string reply;
        int error;
        bool success;
    } cases[] = {
        {"content length", GameTestServer::contentLengthReply(body), 0, true},
        {"chunked gzip", GameTestServer::chunkedGzipReply(body), 0, true},
        {"uncompressed chunks", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n3\r\nabc\r\n0\r\n\r\n", kNetErrorInflate,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sSeen = Seen{};
        auto* param = new GMatchFilesParam;
        GFarmRst request;
        ASSERT_TRUE(buildRequest(param, &request, true));
        bool done = false;
        ASSERT_TRUE(feed(request, {c.reply}, &done));
        EXPECT_EQ(request.onComplete(), c.success);
        EXPECT_EQ(sSeen.handled, 1);
        EXPECT_EQ(sSeen.lastError, c.error);
        EXPECT_EQ(sSeen.param, param);
        if (c.success) {
            EXPECT_EQ(sSeen.payload, "payload");
        }
    }

    // A time-out still reaches the handler, undecoded.
    sSeen = Seen{};
    GFarmRst timedOut;
    ASSERT_TRUE(buildRequest(new GMatchFilesParam, &timedOut, true));
    timedOut.onError(kNetErrorTimeout);
    EXPECT_FALSE(timedOut.onComplete());
    EXPECT_EQ(sSeen.handled, 1);
    EXPECT_EQ(sSeen.lastError, kNetErrorTimeout);
    EXPECT_FALSE(sSeen.success);

    // A command without a result class, or a failed build, is dropped.
    sSeen = Seen{};
    GFarmRst unknown;
    GGetBalanceParam balance;
    ASSERT_TRUE(buildRequest(&balance, &unknown, false));
    EXPECT_FALSE(unknown.onComplete());
    EXPECT_EQ(sSeen.handled, 0);
    registerResultClass(7015, nullptr);
}
