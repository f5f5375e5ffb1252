// protocol/request_packet.cpp
#include "protocol/request_packet.h"

#include "protocol/log.h"
#include "protocol/md5.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Korrin {

const uint8_t kRequestSigningSalt[16] = {0x5a, 0x3c, 0x91, 0x07, 0xe4, 0x2b, 0x68, 0xd1,
                                         0x0f, 0xa6, 0x73, 0xc8, 0x1e, 0x95, 0x4d, 0xb2};

namespace {

std::atomic<uint32_t> sSequence{1};

}  // namespace

IParam::IParam() { std::memset(header, 0, sizeof header); }
IParam::~IParam() = default;

bool IParam::finishPacket(uint32_t command, const ByteWriter& body, unsigned char** packet,
                          unsigned int* length) {
    if (!packet || !length || body.failed()) return false;
    if (body.size() > UINT32_MAX - kRequestHeaderSize - kSignatureSize) return false;
    const uint32_t bodyLength = static_cast<uint32_t>(body.size());
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(kRequestHeaderSize + bodyLength));
    if (!bytes) {
        logPrint("IParam", "not enough memory!\n");
        return false;
    }
    writeRequestHeader(this, command, bodyLength);
    std::memcpy(bytes, header, kRequestHeaderSize);
    if (bodyLength) std::memcpy(bytes + kRequestHeaderSize, body.data(), bodyLength);
    *packet = bytes;
    *length = kRequestHeaderSize + bodyLength;
    return true;
}

void IParam::writeKey(ByteWriter& out, const char* key) {
    char field[kSessionKeySize] = {};
    if (key) std::memcpy(field, key, strnlen(key, kSessionKeySize));
    out.raw(field, kSessionKeySize);
}

void IParam::writeText(ByteWriter& out, const std::string& text) {
    // A text past 4 GiB makes the body too long for finishPacket, which refuses it.
    out.u32be(static_cast<uint32_t>(text.size()));
    out.string(text);
}

void copyTextField(char* field, std::size_t fieldSize, const char* text, std::size_t maxChars) {
    if (!field || fieldSize == 0) return;
    std::size_t n = text ? strnlen(text, maxChars) : 0;
    if (n > fieldSize) n = fieldSize;
    // The text may lie in the field itself (a request sent again with the
    // texts kept from the last one): it is moved before the rest is zeroed.
    if (n) std::memmove(field, text, n);
    std::memset(field + n, 0, fieldSize - n);
}

bool writeRequestHeader(IParam* param, uint32_t command, uint32_t bodyLength) {
    if (!param) return false;
    ByteWriter out(param->header, sizeof param->header);
    out.u16be(kRequestMagic);
    out.u16be(kRequestVersion);
    out.u32be(command);
    out.u32be(0);
    out.u32be(bodyLength);
    out.u32be(sSequence.fetch_add(1));
    return true;
}

uint32_t nextRequestSequence() { return sSequence.load(); }

uint64_t hostToNet64(uint64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
    uint64_t result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

void signRequestBody(const uint8_t* packet, uint32_t length, uint8_t** digest) {
    if (!digest) return;
    // The packet, then the salt, fed in place: no copy of the two joined.
    MD5 md5;
    if (packet) md5.update(packet, length);
    md5.update(kRequestSigningSalt, sizeof kRequestSigningSalt);
    md5.finalize();
    *digest = md5.raw_digest();
}

}  // namespace Korrin
