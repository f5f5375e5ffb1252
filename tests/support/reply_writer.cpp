// tests/support/reply_writer.cpp
#include "tests/support/reply_writer.h"

#include "protocol/byte_writer.h"
#include "server/protocol/reply_writer.h"
#include "tests/support/capture_stdout.h"

#include <cstring>
#include <memory>

namespace TestSupport {

// Lets the server's writer build a reply with an empty payload, then overwrites its first four
// bytes with `ret`, big-endian; the length stays the same.
std::string replyHead(uint32_t errorCode, const std::string& sessionKey, uint32_t ret, const std::string& echo) {
    DevServer::GameRequest request;
    request.header = echo;
    std::string head = DevServer::replyBody(request, errorCode, sessionKey, std::string());
    // The server always answers Ret 0; the tests also try other values.
    head.replace(0, 4, u32s({ret}));
    return head;
}

// Uses replyHead's defaults: the fixed session key, Ret 0 and an empty echo.
std::string replyBody(uint32_t errorCode, const std::string& payload) {
    return replyHead(errorCode) + payload;
}

std::string lengthText(const std::string& text) {
    Korrin::ByteWriter w;
    DevServer::writeText(w, text);
    return w.take();
}

// The words follow each other without a count in front: {1, 2} gives 00 00 00 01 00 00 00 02.
std::string u32s(std::initializer_list<uint32_t> values) {
    Korrin::ByteWriter w;
    for (uint32_t v : values) w.u32be(v);
    return w.take();
}

// 0x1234 becomes the bytes 12 34.
std::string be16(uint16_t value) {
    Korrin::ByteWriter w;
    w.u16be(value);
    return w.take();
}

std::string be32(uint32_t value) { return u32s({value}); }

std::string be64(uint64_t value) {
    Korrin::ByteWriter w;
    w.u64be(value);
    return w.take();
}

bool decodeExactCopy(Korrin::IFarmResult& result, const std::string& body) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[body.size() + 1]);
    std::memcpy(copy.get(), body.data(), body.size());
    return result.decode(copy.get(), static_cast<uint32_t>(body.size()));
}

// The capture begins before the decoder runs, and the result is kept in `ok` so that the log can
// be collected afterwards; a failed decode still fills `log`.
bool decodeQuietly(Korrin::IFarmResult& result, const std::string& body, std::string* log) {
    CaptureStdout capture;
    const bool ok = decodeExactCopy(result, body);
    if (log) *log = capture.finish();
    return ok;
}

}  // namespace TestSupport
