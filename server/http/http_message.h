// server/http/http_message.h
// The words every file of the HTTP front speaks, below all of them: one
// request as a handler sees it, one reply, a handler, the log a request's
// lines go to (with the place that caused them), and the clock the front's
// deadlines are counted on. Values only; any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace DevServer {

using FrontClock = std::chrono::steady_clock;

// One request as a handler sees it.
struct HttpRequest {
    std::string method;
    std::string path;     // without its query
    std::string version;  // "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;
    std::multimap<std::string, std::string> params;  // the query's and an urlencoded form's
    std::string body;
    std::string remoteAddr;  // the peer's address as accepted
    std::string localAddr;   // the address it reached

    // The first value of the field `name` (any case), "" without one.
    std::string header(const std::string& name) const;
    std::size_t headerCount(const std::string& name) const;
    // The `index`th value of the field `name`, "" past the last.
    std::string headerAt(const std::string& name, std::size_t index) const;
    bool hasHeader(const std::string& name) const { return headerCount(name) > 0; }
    bool hasParam(const std::string& name) const { return params.count(name) > 0; }
    std::string param(const std::string& name) const;
};

// One reply: a body in memory, or a file's bytes read as they are sent.
struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent chunked as it is (gzip-encoded when `gzip`).
    bool chunked = false;
    bool gzip = false;
    // A file's bytes from `fileOffset` on, `fileBytes` of them; the front
    // closes the descriptor.
    int fileFd = -1;
    uint64_t fileOffset = 0;
    uint64_t fileBytes = 0;
    // A line for the server's log, written by the event loop as the reply
    // leaves: the thread that made the reply (the world's) spends no write
    // on it.
    std::string logLine;

    void setContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
    void setHeader(const std::string& name, const std::string& value) { headers.emplace_back(name, value); }
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;
// A line for the server's log, with the place (an IPv4 address, an IPv6
// /64) whose request caused it; empty for the server's own lines.
using FrontLog = std::function<void(const std::string& place, const std::string& line)>;

}  // namespace DevServer
