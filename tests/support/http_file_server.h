// tests/support/http_file_server.h
// An HTTP file server for download tests on 127.0.0.1 with a port the system
// chose. It serves files the test put in, answers a request carrying
// "Range:byte=N-" (or "bytes=") with 206 and the rest of the file, and
// records every request. On demand it misbehaves in one of the ways a real
// server or network does (see Fault). One request per connection; the
// destructor stops it, waking a stalled answer.
// Any thread.
#pragma once

#include "tests/support/loopback_server.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class HttpFileServer {
public:
    enum class Fault {
        kNone,
        kIgnoreRange,     // 200 and the whole file, whatever was asked
        kCutAfter,        // the header and `count` body bytes, then close
        kShortBody,       // `count` body bytes fewer than announced, then close
        kLongBody,        // `count` bytes more than announced
        kSplitHeader,     // the header's first `count` bytes, a pause, the rest
        kStatus,          // status `count` (404, 500...) with a page as body
        kLowerCaseLength, // the length field spelled "content-length"
        kStall,           // the header and `count` body bytes, then nothing
        kCutReplyAt,      // the first `count` bytes of the whole reply, then close
        kTrickle,         // the body in pieces of `count` bytes, 1 ms apart
    };

    struct Request {
        std::string text;       // as received, up to the blank line
        std::string path;       // of the request line
        long long range = -1;   // N of "Range:byte=N-", -1 without one
    };

    HttpFileServer();
    ~HttpFileServer();
    HttpFileServer(const HttpFileServer&) = delete;
    HttpFileServer& operator=(const HttpFileServer&) = delete;

    uint16_t port() const { return mServer.port(); }
    // "http://127.0.0.1:<port>/<name>"
    std::string url(const std::string& name) const;
    // Serves `bytes` at "/<name>".
    void addFile(const std::string& name, std::string bytes);
    // Applies to every later request until changed.
    void setFault(Fault fault, long long count = 0);
    std::vector<Request> requests() const;
    // Wakes a stalled answer and closes every connection.
    void stop() { mServer.stop(); }

private:
    void serve(LoopbackConnection& connection);

    mutable std::mutex mLock;
    // Shared, so a file replaced while it is being sent stays whole for that reply.
    std::map<std::string, std::shared_ptr<const std::string>> mFiles;
    Fault mFault = Fault::kNone;
    long long mCount = 0;
    std::vector<Request> mRequests;
    LoopbackServer mServer;  // last: stopped before the state it reads goes
};

}  // namespace TestSupport
