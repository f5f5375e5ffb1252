// protocol/request_packet.h
// The request packet: the 20-byte "FM" header with its process-wide sequence
// counter, the parameter base class whose serialise builds header and body,
// and the MD5 signature over the packet and the signing salt. The client
// writes packets with it, the development server reads them by the same
// layout. Any thread: the counter is atomic, and each signature keeps its own
// digest.
#pragma once

#include "protocol/byte_writer.h"
#include "protocol/client_version.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Korrin {

constexpr uint16_t kRequestMagic = 0x464D;  // "FM"
constexpr uint16_t kRequestVersion = 5;
constexpr uint32_t kRequestHeaderSize = 20;
constexpr uint32_t kSignatureSize = 16;
constexpr uint32_t kSessionKeySize = 32;
// Room made for a body before it is written: most bodies (a session key and a
// few fields) fit, so a packet's body takes one allocation.
constexpr std::size_t kTypicalBodySize = 240;

// The 16 bytes behind each packet under the signature; the game server
// checks the signature with the same bytes.
extern const uint8_t kRequestSigningSalt[16];

class IParam {
public:
    IParam();
    virtual ~IParam();
    // Builds the packet (header and body) with malloc; the caller frees it.
    // False, with nothing allocated, for null out-pointers or a body that
    // cannot be built.
    virtual bool serialise(unsigned char** packet, unsigned int* length) = 0;

    uint8_t header[kRequestHeaderSize];  // network byte order, set by serialise
    int purposeTag = -4;

protected:
    // The one way a packet is made: `fill` writes the body, the header goes in
    // front. False for null out-pointers, before anything is written.
    template <typename Fill>
    bool pack(uint32_t command, unsigned char** packet, unsigned int* length, Fill&& fill) {
        if (!packet || !length) return false;
        ByteWriter out;
        out.expect(kTypicalBodySize);
        fill(out);
        return finishPacket(command, out, packet, length);
    }
    // Puts the header (taking the next sequence number) in front of `body`.
    bool finishPacket(uint32_t command, const ByteWriter& body, unsigned char** packet, unsigned int* length);
    // The 32 characters of a session key field, no terminator.
    static void writeKey(ByteWriter& out, const char* key);
    // A u32 big-endian byte count, then the bytes.
    static void writeText(ByteWriter& out, const std::string& text);
};

// Zero-fills a fixed text field of `fieldSize` bytes and copies at most
// `maxChars` characters of `text` (null: left zero) into it. `text` may lie
// in the field, the field itself included.
void copyTextField(char* field, std::size_t fieldSize, const char* text, std::size_t maxChars);

// Fills the parameter's header with the command, the body length and the
// next sequence number; always true for a parameter.
bool writeRequestHeader(IParam* param, uint32_t command, uint32_t bodyLength);
// The sequence number the next header will carry.
uint32_t nextRequestSequence();

// Big-endian order of a 64-bit value (its own inverse).
uint64_t hostToNet64(uint64_t value);

// *digest receives the 16 raw MD5 bytes (new[]) of the packet followed by the
// signing salt.
void signRequestBody(const uint8_t* packet, uint32_t length, uint8_t** digest);

}  // namespace Korrin
