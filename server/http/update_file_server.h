// server/http/update_file_server.h
// Serves the files of one folder by GET /update/NAME on one address, from the
// byte a "Range:byte=N-" line names (the unit the client's downloader sends;
// "bytes=" is read alike). HTTP libraries refuse that unit before any
// handler runs, so the update files have this small listener of their own.
// One thread accepts; each connection is served on a thread of its own and
// closed after its reply.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace DevServer {

class UpdateFileServer {
public:
    using Log = std::function<void(const std::string&)>;

    // Listens on `address` (an IPv4 address, 127.0.0.1 unless told).
    UpdateFileServer(std::string directory, Log log, const std::string& address = "127.0.0.1");
    ~UpdateFileServer();
    UpdateFileServer(const UpdateFileServer&) = delete;
    UpdateFileServer& operator=(const UpdateFileServer&) = delete;

    // The port it chose; 0 when it could not listen.
    uint16_t port() const { return mPort; }
    void stop();

    // The reply to one request head (for tests): status line, headers, bytes.
    std::string reply(const std::string& head) const;

private:
    void acceptLoop();
    void serve(int fd) const;

    std::string mDirectory;
    Log mLog;
    int mListener = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStopping{false};
    std::thread mAccepting;
};

}  // namespace DevServer
