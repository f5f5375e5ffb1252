// tests/support/reply_writer.h
// Reply bodies for the result-class tests and fuzz seeds: the 64-byte head
// (Ret, a zero request echo, the session key, a word, the ErrorCode) in front
// of a payload written with Korrin::ByteWriter. The head and the shared
// fields are the development server's own writers, so the tests' replies and
// the server's are laid out by one piece of code.
// Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "client/net/farm_result.h"
#include "server/protocol/game_packet.h"

namespace TestSupport {

constexpr const char* kReplySessionKey = "0123456789abcdef0123456789ABCDEF";

// The head alone; `sessionKey` is cut or padded with NULs to 32 bytes and
// `echo` (the request's header, zeros when empty) to 20.
std::string replyHead(uint32_t errorCode, const std::string& sessionKey = kReplySessionKey, uint32_t ret = 0,
                      const std::string& echo = std::string());
// Head and payload.
std::string replyBody(uint32_t errorCode, const std::string& payload);
// `text` cut or padded with NULs to `width` bytes.
using DevServer::fixedField;
// A u32 byte count, then the bytes.
std::string lengthText(const std::string& text);
// Big-endian 32-bit words, one after another.
std::string u32s(std::initializer_list<uint32_t> values);
// One big-endian integer.
std::string be16(uint16_t value);
std::string be32(uint32_t value);
std::string be64(uint64_t value);
// The short names the request and reply tests spell their bytes with.
inline std::string text(const std::string& bytes) { return lengthText(bytes); }
inline std::string field(const std::string& bytes, std::size_t width) { return fixedField(bytes, width); }

// Decodes `body` from an exact-size copy, so the sanitizer sees any read past
// its end.
bool decodeExactCopy(Korrin::IFarmResult& result, const std::string& body);
// The same with the log lines captured: into `log` when given, else dropped.
bool decodeQuietly(Korrin::IFarmResult& result, const std::string& body, std::string* log = nullptr);

}  // namespace TestSupport
