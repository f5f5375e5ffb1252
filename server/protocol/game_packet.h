// server/protocol/game_packet.h
// The game's wire format as the server sees it: a request is the 20-byte
// "FM" header, the body and the MD5 signature over both and the shared
// signing salt; a reply is the 64-byte head (Ret, the echoed request header,
// the session key, a word, the ErrorCode) and a payload. The request layout
// is protocol/request_packet.h; the reply head is the one the client reads
// (client/net/farm_result.h). Its ErrorCodes are the one status table's
// (protocol/statuses.h), by the names the client reads them by.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/byte_reader.h"
#include "protocol/statuses.h"

namespace DevServer {

enum class PacketFault { None, TooShort, BadHeader, BadSignature };
const char* faultText(PacketFault fault);

struct GameRequest {
    std::string header;  // the 20 header bytes (zeros when the packet had none)
    std::string body;    // after the header, without the signature
    uint32_t command = 0;
    uint32_t sequence = 0;

    // The body's reader; keyed bodies start with the 32-character session key.
    Korrin::ByteReader reader() const { return Korrin::ByteReader(body.data(), body.size()); }
    // The session key of a keyed body (empty when the body is shorter).
    std::string sessionKey() const;
    // The reader past the session key.
    Korrin::ByteReader afterKey() const;
};

// Reads one request's content (packet and signature); the header's fields
// are filled as far as they could be read, whatever the fault.
PacketFault readRequest(const std::string& content, GameRequest* out);

// A whole reply: the head echoing the request's header, then the payload.
std::string replyBody(const GameRequest& request, uint32_t errorCode, const std::string& sessionKey,
                      const std::string& payload);

// `text` cut or padded with NULs to `width` bytes.
std::string fixedField(const std::string& text, std::size_t width);

// The signature a client puts behind `packet` (tests build requests by hand).
std::string signatureOf(const std::string& packet);

}  // namespace DevServer
