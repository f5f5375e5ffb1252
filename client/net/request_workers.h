// client/net/request_workers.h
// The two protocol threads. The request worker sends queued game requests one
// after the other over one kept connection; the download worker fetches
// queued downloads one connection per file and can be paused and resumed.
// Both stop cleanly: the exchange in flight is cancelled (its socket shut
// down), then the thread is joined, then whatever is still queued is deleted.
// add*, start/stop and the destructors may be called from any thread.
#pragma once

#include "client/net/farm_request.h"
#include "client/net/request_queue.h"
#include "client/net/socket_client.h"

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace Korrin {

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
    // Requests queued or in their exchange: 0 once every reply taken so far
    // has been applied (a reply that queues another keeps it above 0).
    std::size_t pending() const { return mUnfinished.load(); }

    // Told every worker's new pending() count each time it changes, in the
    // order of the changes; none by default. Lets a program show from
    // outside when the replies it asked for have all been applied.
    using PendingWatcher = void (*)(std::size_t pending);
    static void setPendingWatcher(PendingWatcher watcher);

private:
    void run();
    // One request more (added) or one fewer, and the watcher told, one
    // change at a time.
    void countUnfinished(bool added);

    PeerSource mPeer;
    RequestQueue<GFarmRst> mQueue;
    std::mutex mCountLock;  // keeps the watcher's counts in the order of the changes
    std::atomic<std::size_t> mUnfinished{0};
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
