// client/net/request_workers.cpp
#include "client/net/request_workers.h"

#include "engine/core/log.h"
#include "platform/net/tcp_socket.h"

namespace Korrin {

namespace {

// One watcher serves every PendingCount of the process, while mLock belongs to a single count. It
// is therefore atomic: a thread may set it while others load it under their own locks.
std::atomic<PendingCount::Watcher> sPendingWatcher{nullptr};

}  // namespace

void PendingCount::setWatcher(Watcher watcher) { sPendingWatcher = watcher; }

std::size_t PendingCount::value() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mValue;
}

void PendingCount::add(std::size_t requests) {
    std::unique_lock<std::mutex> guard(mLock);
    if (requests == 0) return;
    mValue += requests;
    tell(guard);
}

void PendingCount::finish(std::size_t requests) {
    std::unique_lock<std::mutex> guard(mLock);
    // Clamped because the count is unsigned: finish(5) on a value of 2 takes 2 and tells 0, where
    // a plain subtraction would wrap to a huge number.
    if (requests > mValue) requests = mValue;
    if (requests == 0) return;
    mValue -= requests;
    tell(guard);
}

// A watcher called under the lock would hold it against a thread that
// changes the count while holding what the watcher waits for (the engine
// lock): the calls are made with the lock released, and one thread at a time
// makes them, in the order of the changes.
void PendingCount::tell(std::unique_lock<std::mutex>& guard) {
    // With no watcher set the change is not recorded, so a watcher set later hears only of later
    // changes.
    if (sPendingWatcher.load() == nullptr) return;
    // Pushed under the same lock hold as the change itself, which is what makes the order of the
    // deque the order of the changes.
    mUntold.push_back(mValue);
    // The telling thread finds this value once it has the lock again. A watcher that itself
    // changes the count also returns here, instead of calling itself recursively.
    if (mTelling) return;
    mTelling = true;
    while (!mUntold.empty()) {
        const std::size_t value = mUntold.front();
        mUntold.pop_front();
        guard.unlock();
        // Loaded again because the watcher can be replaced or cleared while the lock is released;
        // a value met by a null watcher is dropped.
        if (const Watcher watcher = sPendingWatcher.load()) watcher(value);
        guard.lock();
    }
    // Cleared under the same lock hold that found the deque empty. With a gap between the two,
    // another thread could push a value, see mTelling still set and leave it untold.
    mTelling = false;
}

bool runRequest(SocketClient& client, GFarmRst* request, const sockaddr_in& peer,
                const std::atomic<bool>* cancel) {
    if (!request) return false;
    if (request->lastError() == kNetErrorBuild) return request->onComplete();
    client.setPeer(&peer);
    client.setRequest(&request->sendBuffer(), request);
    return client.run(cancel);
}

RequestWorker::RequestWorker(PeerSource peer, ConnectCheck check) : mPeer(std::move(peer)) {
    // Set before the thread exists, since the worker uses mClient without a lock.
    mClient.setConnectCheck(std::move(check));
    mThread = std::thread([this] { run(); });
}

RequestWorker::~RequestWorker() { stop(); }

bool RequestWorker::addRequest(GFarmRst* request) {
    if (!request) return false;
    // Counted before the worker can take it, so its end never comes first.
    mPending.add();
    // From here on the worker may already have deleted the request, so it must not be touched
    // again.
    mQueue.add(request);
    return true;
}

void RequestWorker::run() {
    GFarmRst* request = nullptr;
    while (mQueue.take(&request)) {
        logPrint("GFarmProtocol", "work work work...\n");
        sockaddr_in peer{};
        if (request->lastError() != kNetErrorBuild && (!mPeer || !mPeer(&peer))) {
            // No server address yet: the exchange fails as unreachable.
            logPrint("connect", "set host info first\n");
            request->onError(kNetErrorUnreachable);
            request->onComplete();
        } else {
            runRequest(mClient, request, peer);
        }
        delete request;
        // Comes after the exchange, so a reply that queued another request has already raised the
        // count: 1, 2, then 1, without passing 0.
        mPending.finish();
        logPrint("GFarmProtocol", "done...\n");
    }
    mClient.closeSocket();
}

// The lock lets two threads stop at once: the second waits, then finds nothing to join. It must
// not be called on the worker thread, which would be joining itself.
void RequestWorker::stop() {
    std::lock_guard<std::mutex> guard(mStopLock);
    if (mThread.joinable()) {
        // Cleared before the cancel; otherwise the worker could leave the cancelled exchange and
        // take the next request.
        mQueue.setRunning(false);
        mClient.cancel();
        logPrint("GFarmProtocol", "join the thead...\n");
        mThread.join();
        logPrint("GFarmProtocol", "joined the thead\n");
    }
    // Requests queued after a stop are dropped by the next one.
    mPending.finish(mQueue.deleteAll());
}

DownloadWorker::DownloadWorker(PeerSource proxy, ConnectCheck check)
    : mProxy(std::move(proxy)), mConnectCheck(std::move(check)) {}

DownloadWorker::~DownloadWorker() { stopUpdate(); }

bool DownloadWorker::threadRunning() const {
    std::lock_guard<std::mutex> guard(mThreadLock);
    return mThread.joinable() && !mThreadEnded.load();
}

bool DownloadWorker::addTask(DownloadRequest* request) {
    if (!request) return false;
    {
        std::lock_guard<std::mutex> guard(mThreadLock);
        // A thread that left because the queue was stopped is gathered and
        // replaced, so a download queued after a restart is not stranded.
        if (mThread.joinable() && mThreadEnded.load()) mThread.join();
        if (!mThread.joinable()) {
            // Reset before the new thread starts, so that it cannot overwrite the true which that
            // thread stores when it ends.
            mThreadEnded.store(false);
            mThread = std::thread([this] { down_load_thread_routine(); });
        }
    }
    return mQueue.add(request);
}

bool DownloadWorker::startUpdate() {
    mCancel.store(false);
    mQueue.setRunning(true);
    return true;
}

bool DownloadWorker::stopUpdate() {
    mCancel.store(true);
    mQueue.setRunning(false);
    logPrint("GFarmProtocol", "join the download thead...\n");
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(mThreadLock);
        if (mActiveClient) mActiveClient->cancel();
        // The handle is moved out so that the join runs without mThreadLock, which the routine
        // still needs to finish its download.
        thread.swap(mThread);
    }
    if (thread.joinable()) {
        thread.join();
        logPrint("GFarmProtocol", "joined the thead\n");
    }
    mQueue.deleteAll();
    return true;
}

void DownloadWorker::down_load_thread_routine() {
    DownloadRequest* request = nullptr;
    while (mQueue.take(&request)) {
        logPrint("GFarmProtocol", "load...\n");
        SocketClient client;
        client.setConnectCheck(mConnectCheck);
        {
            std::lock_guard<std::mutex> guard(mThreadLock);
            mActiveClient = &client;
            // stopUpdate sets mCancel before it takes this lock, so either the flag is seen here
            // or stopUpdate finds mActiveClient; a stop cannot fall between the two.
            if (mCancel.load()) client.cancel();
        }
        sockaddr_in peer{};
        // The proxy is asked first; the download's own host is resolved only when there is no
        // proxy source or it returns false.
        const bool reachable =
            (mProxy && mProxy(&peer)) || resolveIPv4(request->hostName() ? request->hostName() : "",
                                                     request->hostPort(), &peer);
        if (reachable) {
            client.setPeer(&peer);
            client.setRequest(request->requestBytes(), request);
            client.run(&mCancel);
        } else {
            logPrint("GFarmProtocol", "cannot resolve %s\n", request->hostName() ? request->hostName() : "");
            request->onError(kNetErrorNetwork);
            request->onComplete();
        }
        {
            std::lock_guard<std::mutex> guard(mThreadLock);
            mActiveClient = nullptr;
        }
        client.closeSocket();
        delete request;
        logPrint("GFarmProtocol", "done...\n");
    }
    // Stored after the last use of mThreadLock: addTask joins while holding that lock once it
    // reads true, and would deadlock if the routine still had to take it.
    mThreadEnded.store(true);
}

}  // namespace Korrin
