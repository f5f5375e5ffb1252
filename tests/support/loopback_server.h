// tests/support/loopback_server.h
// A TCP server for tests on 127.0.0.1 with a port the system chose: each
// accepted connection runs the test's handler on a thread of its own. The
// destructor stops everything: it closes the listener, shuts down every open
// connection (waking a handler in a wait or a delay) and joins the threads.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace TestSupport {

// A port the system hands out as free on 127.0.0.1, for a program a test
// starts that takes its port on the command line (0 on failure).
uint16_t freeLoopbackPort();

class LoopbackConnection {
public:
    LoopbackConnection(int fd, const std::atomic<bool>* stopping);
    ~LoopbackConnection();

    // Reads exactly `count` bytes (false on close, stop or time-out). The
    // default waits a minute for each piece: a loaded machine may be slow
    // to send, and stopping the server ends the wait at once.
    bool readExactly(std::string* out, std::size_t count, int timeoutMs = 60000);
    // Reads up to and including `marker` (false on close, stop or time-out).
    bool readUntil(const std::string& marker, std::string* out, int timeoutMs = 60000);
    // True when the peer closed the connection within timeoutMs (no data came).
    bool waitForClose(int timeoutMs);
    bool write(const std::string& bytes);
    // Sleeps, waking early when the server stops; false when it stopped.
    bool pause(int ms);
    void close();
    void shutdownNow();

private:
    bool fill(int timeoutMs);

    int mFd;
    const std::atomic<bool>* mStopping;
    std::string mPending;
    std::mutex mLock;
};

class LoopbackServer {
public:
    using Handler = std::function<void(LoopbackConnection&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return mPort; }
    sockaddr_in address() const;
    int connectionsAccepted() const { return mAccepted.load(); }
    void stop();

private:
    void acceptLoop();

    Handler mHandler;
    int mListenFd = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStopping{false};
    std::atomic<int> mAccepted{0};
    std::thread mAcceptThread;
    std::mutex mLock;
    std::list<std::unique_ptr<LoopbackConnection>> mConnections;
    std::list<std::thread> mThreads;
};

}  // namespace TestSupport
