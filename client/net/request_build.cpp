// client/net/request_build.cpp
#include "client/net/request_build.h"

#include "client/net/farm_request.h"

#include <cstdlib>
#include <mutex>

namespace Korrin {

namespace {

struct RequestTarget {
    std::mutex lock;
    std::string host;
    uint16_t port = 80;
    std::string path = "/";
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
}

void getRequestTarget(std::string* host, uint16_t* port, std::string* path) {
    RequestTarget& t = target();
    std::lock_guard<std::mutex> guard(t.lock);
    if (host) *host = t.host;
    if (port) *port = t.port;
    if (path) *path = t.path;
}

namespace {

// The request's text into `text`, replacing what it held but keeping its
// storage: every request is built through here, and a kept string spares
// the allocations of a fresh one (and of a chain of +) each time.
void writeRequestText(std::string& text, uint32_t packetLength, uint16_t version) {
    std::string host;
    std::string path;
    uint16_t port = 80;
    getRequestTarget(&host, &port, &path);
    const uint64_t contentLength = uint64_t(packetLength) + (version > 4 ? kSignatureSize : 0);
    text.assign("POST ").append(path);
    text.append(" HTTP/1.1\r\nContent-Type:text/html,*/*\r\nAccept-Encoding:gzip,deflate\r\n"
                "Connection:Keep-Alive\r\nContent-Length:");
    text.append(std::to_string(contentLength)).append("\r\nHost:").append(host);
    text.append(":").append(std::to_string(port)).append("\r\n\r\n");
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
