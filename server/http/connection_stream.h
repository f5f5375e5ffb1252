// server/http/connection_stream.h
// One accepted connection as the library's request reader sees it: reads
// are buffered (the library takes a head a byte at a time), and each
// request's head is bounded (request_heads.h) and must arrive whole within
// a time. A head past its bound is answered with one short line (414, 431,
// or 408 for one too slow) from here, and every read and write after it
// fails, so that the library gives the request up without a reply of its
// own. One thread at a time.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "server/http/request_heads.h"

namespace DevServer {

class ConnectionStream final : public httplib::Stream {
public:
    struct Limits {
        std::chrono::milliseconds read{5000};
        std::chrono::milliseconds write{5000};
        // From a head's first byte to its end.
        std::chrono::milliseconds head{10000};
        // From a request's first byte to the first byte of its reply (a
        // "100 Continue" apart), its body's last byte included.
        std::chrono::milliseconds request{20000};
    };
    // `log` gets one line for each refused head (may be empty).
    ConnectionStream(int socket, const Limits& limits, std::function<void(const std::string&)> log);

    // Waits until the next request's first byte is here, up to `idle`, and
    // starts bounding its head; false when none came, the peer left, or
    // `stopping` said so (asked every tenth of a second).
    bool awaitRequest(std::chrono::milliseconds idle, const std::function<bool()>& stopping);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return mSocket; }

private:
    // Milliseconds until the head's or the request's time is up, or the
    // read timeout while no request is being read.
    int readWaitMs() const;
    bool waitFor(short events, int ms) const;
    // Bounds the head with the `size` bytes about to be handed on.
    bool passes(const char* data, std::size_t size);
    void refuse(int status, const std::string& reason);

    int mSocket;
    Limits mLimits;
    std::function<void(const std::string&)> mLog;
    HeadBound mHead;
    bool mInHead = false;
    bool mInRequest = false;  // until its reply begins
    bool mRefused = false;
    std::chrono::steady_clock::time_point mHeadDue;
    std::chrono::steady_clock::time_point mRequestDue;
    char mBuffer[4096];
    std::size_t mBufferStart = 0;
    std::size_t mBufferEnd = 0;
};

}  // namespace DevServer
