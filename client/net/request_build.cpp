// client/net/request_build.cpp
#include "client/net/request_build.h"

#include "client/net/farm_request.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <mutex>

namespace Korrin {

namespace {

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
