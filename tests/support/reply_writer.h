// tests/support/reply_writer.h
// Reply bodies for the result-class tests and fuzz seeds: the 64-byte head
// (Ret, a zero request echo, the session key, a word, the ErrorCode) in front
// of a payload written with Korrin::ByteWriter.
// Any thread; no state.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "client/net/farm_result.h"

namespace TestSupport {

constexpr const char* kReplySessionKey = "0123456789abcdef0123456789ABCDEF";

// The head alone; `sessionKey` is cut or padded with NULs to 32 bytes.
std::string replyHead(uint32_t errorCode, const std::string& sessionKey = kReplySessionKey, uint32_t ret = 0);
// Head and payload.
std::string replyBody(uint32_t errorCode, const std::string& payload);
// `text` cut or padded with NULs to `width` bytes.
std::string fixedField(const std::string& text, std::size_t width);
// Big-endian 32-bit words, one after another.
std::string u32s(std::initializer_list<uint32_t> values);

// Decodes `body` from an exact-size copy, so the sanitizer sees any read past
// its end.
bool decodeExactCopy(Korrin::IFarmResult& result, const std::string& body);
// The same with the log lines captured: into `log` when given, else dropped.
bool decodeQuietly(Korrin::IFarmResult& result, const std::string& body, std::string* log = nullptr);

}  // namespace TestSupport
