// client/net/request_packet.cpp
#include "client/net/request_packet.h"

#include "client/game/md5.h"
#include "client/net/farm_request.h"
#include "engine/core/log.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace Korrin {

const uint8_t kRequestSigningSalt[16] = {0x5a, 0x3c, 0x91, 0x07, 0xe4, 0x2b, 0x68, 0xd1,
                                         0x0f, 0xa6, 0x73, 0xc8, 0x1e, 0x95, 0x4d, 0xb2};

namespace {

std::atomic<uint32_t> sSequence{1};

struct RequestTarget {
    std::mutex lock;
    std::string host;
    uint16_t port = 80;
    std::string path = "/";
    // Bumped by every change, so that each thread's texts built from the
    // target (below) know when to build again.
    std::atomic<uint64_t> generation{1};
};

RequestTarget& target() {
    static RequestTarget instance;
    return instance;
}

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

void setRequestTarget(const std::string& host, uint16_t port, const std::string& path) {
    RequestTarget& t = target();
    std::lock_guard<std::mutex> guard(t.lock);
    t.host = host;
    t.port = port;
    t.path = path;
    t.generation.fetch_add(1, std::memory_order_release);
}

void getRequestTarget(std::string* host, uint16_t* port, std::string* path) {
    RequestTarget& t = target();
    std::lock_guard<std::mutex> guard(t.lock);
    if (host) *host = t.host;
    if (port) *port = t.port;
    if (path) *path = t.path;
}

namespace {

// The parts of the request text that only the target changes: everything
// before the Content-Length figure, and everything after it. Kept per thread
// and built again after a change, so that a request spends neither the lock
// nor the formatting of host, port and path.
struct TargetText {
    uint64_t generation = 0;
    std::string head;
    std::string tail;
};

const TargetText& targetText() {
    thread_local TargetText text;
    RequestTarget& t = target();
    if (text.generation == t.generation.load(std::memory_order_acquire)) return text;
    std::lock_guard<std::mutex> guard(t.lock);
    text.generation = t.generation.load(std::memory_order_relaxed);
    text.head.assign("POST ").append(t.path);
    text.head.append(" HTTP/1.1\r\nContent-Type:text/html,*/*\r\nAccept-Encoding:gzip,deflate\r\n"
                     "Connection:Keep-Alive\r\nContent-Length:");
    text.tail.assign("\r\nHost:").append(t.host).append(":").append(std::to_string(t.port)).append("\r\n\r\n");
    return text;
}

// The request's text into `text`, replacing what it held but keeping its
// storage: every request is built through here, and a kept string spares
// the allocations of a fresh one (and of a chain of +) each time.
void writeRequestText(std::string& text, uint32_t packetLength, uint16_t version) {
    const TargetText& parts = targetText();
    const uint64_t contentLength = uint64_t(packetLength) + (version > 4 ? kSignatureSize : 0);
    char digits[24];
    const std::size_t count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, contentLength).ptr - digits);
    text.assign(parts.head).append(digits, count).append(parts.tail);
}

}  // namespace

std::string requestText(uint32_t packetLength, uint16_t version) {
    std::string text;
    writeRequestText(text, packetLength, version);
    return text;
}

namespace {

uint32_t commandOf(const unsigned char* packet) {
    return (uint32_t(packet[4]) << 24) | (uint32_t(packet[5]) << 16) | (uint32_t(packet[6]) << 8) | packet[7];
}

}  // namespace

bool buildRequest(IParam* param, GFarmRst* request, bool own) {
    if (!request) return false;
    if (!param) {
        request->setLastError(kNetErrorBuild);
        return false;
    }
    if (own) request->setParam(param);
    unsigned char* packet = nullptr;
    unsigned int length = 0;
    const bool serialised = param->serialise(&packet, &length) && packet;
    // The command is kept even for a packet refused below, so that its
    // failure reaches whoever waits on that command.
    if (serialised && length >= 8) request->setCommand(commandOf(packet));
    if (!serialised || length < kRequestHeaderSize) {
        std::free(packet);
        request->setLastError(kNetErrorBuild);
        return false;
    }
    const uint16_t version = static_cast<uint16_t>((packet[2] << 8) | packet[3]);
    thread_local std::string text;
    writeRequestText(text, length, version);
    ByteBuffer& out = request->sendBuffer();
    bool appended = AppendToBuffer(&out, text.data(), static_cast<uint32_t>(text.size())) == text.size() &&
                    AppendToBuffer(&out, packet, length) == length;
    if (appended && version > 4) {
        uint8_t* digest = nullptr;
        signRequestBody(packet, length, &digest);
        appended = AppendToBuffer(&out, digest, kSignatureSize) == kSignatureSize;
        delete[] digest;
    }
    std::free(packet);
    if (!appended) {
        out.clear();
        request->setLastError(kNetErrorBuild);
        return false;
    }
    return true;
}

}  // namespace Korrin
