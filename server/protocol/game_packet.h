// server/protocol/game_packet.h
// The game's wire format as the server sees it: a request is the 20-byte
// "FM" header, the body and the MD5 signature over both and the shared
// signing salt; a reply is the 64-byte head (Ret, the echoed request header,
// the session key, a word, the ErrorCode) and a payload. The request layout
// is protocol/request_packet.h; the reply head is the one the client reads
// (client/net/farm_result.h).
#pragma once

#include <cstdint>
#include <string>

#include "protocol/byte_reader.h"
#include "protocol/statuses.h"

namespace DevServer {

// ErrorCodes the server answers with.
constexpr uint32_t kSuccess = kStatusSuccess;
constexpr uint32_t kUnsupported = 10001;     // unknown command, undecodable packet
constexpr uint32_t kNetworkFailure = 10002;  // a request the world cannot carry out
constexpr uint32_t kServerBusy = 10004;
constexpr uint32_t kSessionExpired = 10005;
constexpr uint32_t kPenFull = 10013;
constexpr uint32_t kPropRefused = 10014;
constexpr uint32_t kAnimalGone = 10019;
constexpr uint32_t kLandTaken = 10020;
constexpr uint32_t kNothingToSteal = 10029;
constexpr uint32_t kNoMoney = 10034;
constexpr uint32_t kItemGone = 10045;
constexpr uint32_t kTroughFull = 10047;
constexpr uint32_t kCannotHurry = 10050;
constexpr uint32_t kDrugLimitReached = 10059;
constexpr uint32_t kCureRefused = 10062;
constexpr uint32_t kPropNotUsable = 10063;
constexpr uint32_t kWrongPassword = 10065;
constexpr uint32_t kPayPassword = 10074;
constexpr uint32_t kOrnamentOwned = 10086;
constexpr uint32_t kNoCoins = 10096;  // the account's currency falls short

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
