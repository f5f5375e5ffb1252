// The request packet: header, sequence, the POST text, Content-Length and the
// signature byte for byte; the growable buffer; a parameter that cannot be built.
#include "client/net/request_build.h"

#include "protocol/md5.h"
#include "client/net/byte_buffer.h"
#include "client/net/farm_request.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace Korrin;

namespace {

// Copies by size rather than up to a NUL, because the packets contain zero bytes.
std::string bytesOf(const ByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.size);
}

// Stands for a parameter whose serialisation fails. It leaves both output arguments untouched, so
// the caller must go by the return value.
class FailingParam : public IParam {
public:
    bool serialise(unsigned char**, unsigned int*) override { return false; }
};

}  // namespace

TEST(RequestPacket, LogoutRequestIsTextPacketAndSignatureByteForByte) {
    setRequestTarget("game.example", 8080, "/farm/gateway");
    GUserLogoutParam param;
    // The 33 bytes are the 32 characters of the key and its terminator; only the 32 are expected
    // in the packet.
    std::memcpy(param.sessionKey, "0123456789abcdef0123456789ABCDEF", 33);
    GFarmRst request;
    // This call shows the number the next packet will carry without using it up. It must come
    // right before the build, since a request serialised in between would take the number.
    const uint32_t sequence = nextRequestSequence();
    ASSERT_TRUE(buildRequest(&param, &request, false));
    EXPECT_EQ(request.command(), 1005u);

    // The Content-Length of 68 counts the 52-byte packet and the 16-byte signature, not this text.
    const std::string text =
        "POST /farm/gateway HTTP/1.1\r\nContent-Type:text/html,*/*\r\nAccept-Encoding:gzip,deflate\r\n"
        "Connection:Keep-Alive\r\nContent-Length:68\r\nHost:game.example:8080\r\n\r\n";
    // The explicit length of 16 is needed because the literal contains NULs. The bytes 00 00 03 ED
    // are 1005, the command checked above, and the final 0x20 equals the 32 bytes that follow the
    // sequence number.
    std::string packet("FM\x00\x05\x00\x00\x03\xED\x00\x00\x00\x00\x00\x00\x00\x20", 16);
    // Each cast keeps the low eight bits, so the number goes out highest byte first at offsets 16
    // to 19.
    packet += static_cast<char>(sequence >> 24);
    packet += static_cast<char>(sequence >> 16);
    packet += static_cast<char>(sequence >> 8);
    packet += static_cast<char>(sequence);
    packet += "0123456789abcdef0123456789ABCDEF";
    ASSERT_EQ(packet.size(), 52u);

    // The digest covers the packet followed by 16 salt bytes. The salt is only hashed: the request
    // ends with the packet and the digest.
    std::string salted = packet + std::string(reinterpret_cast<const char*>(kRequestSigningSalt), 16);
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(salted.data()), static_cast<unsigned>(salted.size()));
    md5.finalize();
    // The digest array is owned by the caller, and unique_ptr releases it with delete[].
    std::unique_ptr<unsigned char[]> digest(md5.raw_digest());
    const std::string signature(reinterpret_cast<const char*>(digest.get()), 16);

    EXPECT_EQ(bytesOf(request.sendBuffer()), text + packet + signature);
}

// Every thread keeps the text that the target makes; a new target must reach
// the next request of each, whichever thread set it.
TEST(RequestPacket, ANewTargetReachesTheNextRequestOfEveryThread) {
    // Returns the request text including the blank line that ends it. If that separator were
    // missing, npos + 4 would wrap to 3 and the comparison would fail on a three-character text.
    const auto textOf = [] {
        GGetBalanceParam param;
        GFarmRst request;
        EXPECT_TRUE(buildRequest(&param, &request, false));
        const std::string sent = bytesOf(request.sendBuffer());
        return sent.substr(0, sent.find("\r\n\r\n") + 4);
    };
    // The join comes before the return, so the other thread has finished writing the text when it
    // is read.
    const auto textOnAnotherThread = [&] {
        std::string text;
        std::thread([&] { text = textOf(); }).join();
        return text;
    };
    // The lengths go from short to long to very short, so text left over from a longer target
    // would show. Ports 65535 and 0 cover the widest and narrowest number.
    for (const auto& [host, port, path] :
         {std::tuple<std::string, uint16_t, std::string>{"first.example", 80, "/a"},
          {"second.example.with.a.longer.name", 65535, "/a/longer/path/than/a/short/string/holds"},
          {"", 0, "/"}}) {
        setRequestTarget(host, port, path);
        const std::string expected = "POST " + path + " HTTP/1.1\r\nContent-Type:text/html,*/*\r\n"
                                     "Accept-Encoding:gzip,deflate\r\nConnection:Keep-Alive\r\nContent-Length:"
                                     "68\r\nHost:" + host + ":" + std::to_string(port) + "\r\n\r\n";
        EXPECT_EQ(textOf(), expected);
        EXPECT_EQ(textOnAnotherThread(), expected);
    }
}

TEST(RequestPacket, EachHeaderTakesTheNextSequenceNumber) {
    GGetBalanceParam balance;
    GMatchFilesParam match;
    unsigned char* first = nullptr;
    unsigned char* second = nullptr;
    unsigned char* third = nullptr;
    unsigned int length = 0;
    // Peeks at the coming number; the three calls below must then take it and the two after it,
    // although they come from two parameter classes sharing one counter.
    const uint32_t expected = nextRequestSequence();
    ASSERT_TRUE(balance.serialise(&first, &length));
    ASSERT_TRUE(match.serialise(&second, &length));
    ASSERT_TRUE(balance.serialise(&third, &length));
    const auto sequenceOf = [](const unsigned char* p) {
        // The casts to uint32_t come before the shifts because a byte promoted to int could
        // overflow when shifted by 24.
        return (uint32_t(p[16]) << 24) | (uint32_t(p[17]) << 16) | (uint32_t(p[18]) << 8) | p[19];
    };
    EXPECT_EQ(sequenceOf(first), expected);
    EXPECT_EQ(sequenceOf(second), expected + 1);
    EXPECT_EQ(sequenceOf(third), expected + 2);
    // Two packets of one object differ only in the sequence number.
    EXPECT_EQ(std::memcmp(first, third, 16), 0);
    // Skipping bytes 16 to 19 leaves the 32 bytes from offset 20 to the end of the 52-byte packet.
    EXPECT_EQ(std::memcmp(first + 20, third + 20, 32), 0);
    // Each serialise call hands its block to the caller, who must release it with free and not
    // delete.
    std::free(first);
    std::free(second);
    std::free(third);
}

TEST(RequestPacket, ParameterThatCannotBeBuiltLeavesAnEmptyFailedRequest) {
    GFarmRst request;
    FailingParam failing;
    // The parameter lives on the stack, so ownership is refused with false; with true the request
    // would delete it.
    EXPECT_FALSE(buildRequest(&failing, &request, false));
    EXPECT_EQ(request.lastError(), kNetErrorBuild);
    EXPECT_EQ(request.command(), 0u);
    EXPECT_EQ(request.sendBuffer().size, 0u);

    GFarmRst none;
    // A null parameter must fail the same way even when ownership is offered.
    EXPECT_FALSE(buildRequest(nullptr, &none, true));
    EXPECT_EQ(none.lastError(), kNetErrorBuild);
}

TEST(RequestPacket, OwnedParameterDiesWithItsRequest) {
    // The address sanitizer reports the parameter if the request leaks it.
    auto* request = new GFarmRst;
    // Passing true gives the parameter to the request, so the test deletes only the request.
    ASSERT_TRUE(buildRequest(new GGetBalanceParam, request, true));
    EXPECT_NE(request->param(), nullptr);
    delete request;
}

TEST(RequestPacket, HostToNet64PutsTheHighByteFirst) {
    const uint64_t wire = hostToNet64(1);
    unsigned char bytes[8];
    std::memcpy(bytes, &wire, 8);
    const unsigned char expected[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    // Converting twice must restore the value, whichever byte order the host has.
    EXPECT_EQ(hostToNet64(hostToNet64(0x0102030405060708ull)), 0x0102030405060708ull);
}

// Many small appends (a large reply read a few KiB at a time) copy each held
// byte a bounded number of times, and a limit keeps the block within it.
TEST(ByteBuffer, GrowsGeometricallyWithinALimit) {
    const std::string piece(1024, 'q');
    const uint32_t total = 64u << 20;
    // The second limit is one byte above the total, just enough for the data and its NUL, so
    // growth must stop at the limit instead of overshooting it.
    for (const uint64_t limit : {uint64_t(UINT32_MAX), uint64_t(total) + 1}) {
        ByteBuffer buffer;
        int growths = 0;
        uint32_t capacity = 0;
        for (uint32_t held = 0; held < total; held += piece.size()) {
            ASSERT_EQ(AppendToBuffer(&buffer, piece.data(), static_cast<uint32_t>(piece.size()), limit), piece.size());
            if (buffer.capacity != capacity) ++growths;
            capacity = buffer.capacity;
        }
        // Doubling from 1 KiB to 64 MiB takes 16 steps, so 20 leaves some slack. Growing by a
        // fixed 1024 bytes would need tens of thousands.
        EXPECT_LE(growths, 20) << limit;
        EXPECT_EQ(buffer.size, total);
        EXPECT_LE(buffer.capacity, limit);
        EXPECT_EQ(buffer.data[total - 1], 'q');
        // This index lies one past the data but inside the block, because the capacity includes
        // room for the NUL.
        EXPECT_EQ(buffer.data[total], 0);
    }
}

TEST(ByteBuffer, GrowsInStepsOf1024AndKeepsANulBehindTheData) {
    ByteBuffer buffer;
    const std::string bytes(1000, 'a');
    EXPECT_EQ(AppendToBuffer(&buffer, bytes.data(), 1000), 1000u);
    EXPECT_EQ(buffer.capacity, 1024u);
    EXPECT_EQ(AppendToBuffer(&buffer, bytes.data(), 24), 24u);
    EXPECT_EQ(buffer.capacity, 2048u);  // 1024 held bytes leave no room for the NUL
    EXPECT_EQ(buffer.size, 1024u);
    EXPECT_EQ(buffer.data[buffer.size], 0);
    // A null source adds nothing and returns 0. It sets the error flag while the 1024 bytes
    // already held stay counted.
    EXPECT_EQ(AppendToBuffer(&buffer, nullptr, 3), 0u);
    EXPECT_EQ(buffer.errorFlags, uint32_t(ByteBuffer::kNullSource));
    EXPECT_EQ(buffer.size, 1024u);
}
