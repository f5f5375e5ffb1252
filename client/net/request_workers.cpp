// client/net/request_workers.cpp
#include "client/net/request_workers.h"

#include "engine/core/log.h"
#include "platform/net/tcp_socket.h"

namespace Korrin {

namespace {

std::atomic<RequestWorker::PendingWatcher> sPendingWatcher{nullptr};

}  // namespace

bool runRequest(SocketClient& client, GFarmRst* request, const sockaddr_in& peer,
                const std::atomic<bool>* cancel) {
    if (!request) return false;
    if (request->lastError() == kNetErrorBuild) return request->onComplete();
    client.setPeer(&peer);
    client.setRequest(&request->sendBuffer(), request);
    return client.run(cancel);
}

RequestWorker::RequestWorker(PeerSource peer, ConnectCheck check) : mPeer(std::move(peer)) {
    mClient.setConnectCheck(std::move(check));
    mThread = std::thread([this] { run(); });
}

RequestWorker::~RequestWorker() { stop(); }

void RequestWorker::setPendingWatcher(PendingWatcher watcher) { sPendingWatcher = watcher; }

void RequestWorker::countUnfinished(bool added) {
    std::lock_guard<std::mutex> guard(mCountLock);
    const std::size_t count = added ? ++mUnfinished : --mUnfinished;
    if (const PendingWatcher watcher = sPendingWatcher.load()) watcher(count);
}

bool RequestWorker::addRequest(GFarmRst* request) {
    if (!request) return false;
    // Counted before the worker can take it, so its end never comes first.
    countUnfinished(true);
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
            request->onError(kNetErrorNetwork);
            request->onComplete();
        } else {
            runRequest(mClient, request, peer);
        }
        delete request;
        countUnfinished(false);
        logPrint("GFarmProtocol", "done...\n");
    }
    mClient.closeSocket();
}

void RequestWorker::stop() {
    std::lock_guard<std::mutex> guard(mStopLock);
    if (!mThread.joinable()) return;
    mQueue.setRunning(false);
    mClient.cancel();
    logPrint("GFarmProtocol", "join the thead...\n");
    mThread.join();
    logPrint("GFarmProtocol", "joined the thead\n");
    mQueue.deleteAll();
    std::lock_guard<std::mutex> counting(mCountLock);
    if (mUnfinished.exchange(0) == 0) return;
    if (const PendingWatcher watcher = sPendingWatcher.load()) watcher(0);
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
            if (mCancel.load()) client.cancel();
        }
        sockaddr_in peer{};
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
    mThreadEnded.store(true);
}

}  // namespace Korrin
