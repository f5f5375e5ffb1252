// client/net/request_workers.h
// The two protocol threads, and the count of game requests not yet finished
// that the request worker keeps. The request worker sends queued game
// requests one after the other over one kept connection; the download
// worker fetches queued downloads one connection per file and can be
// paused and resumed.
// Both stop cleanly: the exchange in flight is cancelled (its socket shut
// down), then the thread is joined, then whatever is still queued is deleted.
// add*, start/stop and the destructors may be called from any thread.
#pragma once

#include "client/net/farm_request.h"
#include "client/net/request_queue.h"
#include "client/net/socket_client.h"

#include <netinet/in.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Korrin {

// The game requests of one protocol client not yet finished: each is
// counted from before it is sent (or queued) until its reply has been
// applied, whichever thread sends it.
class PendingCount {
public:
    PendingCount() = default;
    PendingCount(const PendingCount&) = delete;
    PendingCount& operator=(const PendingCount&) = delete;

    void add(std::size_t requests = 1);
    // Never below 0.
    void finish(std::size_t requests = 1);
    std::size_t value() const;

    // Told every count's new value each time it changes, in the order of the
    // changes; none by default. Lets a program show from outside when the
    // replies it asked for have all been applied.
    // Called outside the count's lock, one call at a time for a count, on a
    // thread that changed it: the window thread that sends or queues a
    // request (under the engine lock), the request worker, the login-load
    // thread, a dialog's thread. A change made while a call runs is told by
    // the thread in that call, after it. So the watcher may take the engine
    // lock, as long as nobody stops the client's threads while holding it.
    using Watcher = void (*)(std::size_t pending);
    static void setWatcher(Watcher watcher);

private:
    // Entered with the lock held after a change; tells the watcher the
    // values not yet told unless another thread is telling them.
    void tell(std::unique_lock<std::mutex>& guard);

    mutable std::mutex mLock;
    std::size_t mValue = 0;
    std::deque<std::size_t> mUntold;
    bool mTelling = false;
};

// One exchange of a game request on the calling thread: a request whose
// packet could not be built is dispatched as failed without any exchange.
// Returns the dispatch's answer (the result's success).
bool runRequest(SocketClient& client, GFarmRst* request, const sockaddr_in& peer,
                const std::atomic<bool>* cancel = nullptr);

// Where the current peer comes from: the protocol's resolved server address
// (the request worker) or its proxy (the download worker); false when unset.
using PeerSource = std::function<bool(sockaddr_in*)>;
// What each connect of the worker's clients calls first (the check-net step).
using ConnectCheck = std::function<void()>;

class RequestWorker {
public:
    explicit RequestWorker(PeerSource peer, ConnectCheck check = {});
    ~RequestWorker();
    RequestWorker(const RequestWorker&) = delete;
    RequestWorker& operator=(const RequestWorker&) = delete;

    // Queues a request (the worker deletes it after its exchange); false for null.
    bool addRequest(GFarmRst* request);
    // Stops and joins the thread, then deletes the queued requests unsent.
    void stop();
    // The worker's count: its requests queued or in their exchange (0 once
    // every reply taken so far has been applied; a reply that queues another
    // keeps it above 0), and whatever its owner counts on it besides.
    std::size_t pending() const { return mPending.value(); }
    PendingCount& pendingCount() { return mPending; }

private:
    void run();

    PeerSource mPeer;
    RequestQueue<GFarmRst> mQueue;
    PendingCount mPending;
    SocketClient mClient;
    std::mutex mStopLock;
    std::thread mThread;
};

// A download the download worker can run: a listener with its host, port and
// the bytes to send. A large file on a slow line takes as long as it takes:
// only a per-read wait without a byte ends it.
class DownloadRequest : public INetListener {
public:
    int64_t replyLimitMs(int) const override { return 0; }
    virtual const char* hostName() const = 0;
    virtual uint16_t hostPort() const = 0;
    virtual ByteBuffer* requestBytes() = 0;
};

class DownloadWorker {
public:
    explicit DownloadWorker(PeerSource proxy, ConnectCheck check = {});
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    // Queues a download, starting the thread when none runs.
    bool addTask(DownloadRequest* request);
    // Clears the cancel flag and lets the queue run again.
    bool startUpdate();
    // Cancels the download in flight, stops and joins the thread, and deletes
    // the queued downloads.
    bool stopUpdate();
    std::size_t pending() const { return mQueue.size(); }
    bool threadRunning() const;

private:
    void down_load_thread_routine();

    PeerSource mProxy;
    ConnectCheck mConnectCheck;
    RequestQueue<DownloadRequest> mQueue;
    std::atomic<bool> mCancel{false};
    mutable std::mutex mThreadLock;  // the thread handle and the client in use
    std::thread mThread;
    std::atomic<bool> mThreadEnded{false};
    SocketClient* mActiveClient = nullptr;
};

}  // namespace Korrin
