// The request worker and the download worker against loopback servers:
// queued requests in order over one kept connection, a clean stop while the
// server is slow, the pending count and what its watcher is told, and the
// download queue's order, pause, resume and refusals (with a recording
// download in place of the updater's).
#include "client/net/farm_result.h"
#include "client/net/request_build.h"
#include "client/net/request_params.h"
#include "client/net/request_workers.h"

#include "tests/support/game_test_server.h"
#include "tests/support/loopback_server.h"
#include "tests/support/pending_counts.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::LoopbackConnection;
using TestSupport::LoopbackServer;
using TestSupport::ReplyScript;

namespace {

TestSupport::Recorder<std::string> sLog;

void note(const std::string& line) { sLog.note(line); }
std::vector<std::string> takeLog() { return sLog.take(); }

bool waitFor(const std::function<bool()>& condition) { return TestSupport::waitUntil(condition); }

class NotingResult : public IFarmResult {
public:
    bool decode(const uint8_t* data, uint32_t length) override {
        uint32_t used = 0;
        success = parseHead(data, length, &used);
        return success;
    }
    void handle(IParam* param) override {
        const auto* image = static_cast<const GModyImageParam*>(param);
        note("handled " + std::to_string(image ? image->value : 0) + " error " + std::to_string(lastError));
    }
};

GFarmRst* imageRequest(uint32_t value) {
    auto* param = new GModyImageParam;
    param->value = value;
    auto* request = new GFarmRst;
    buildRequest(param, request, true);
    return request;
}

sockaddr_in peerOf(const GameTestServer& server) { return server.address(); }

// An OK reply the server holds back.
ReplyScript heldOkReply(const GameRequest& r) {
    return GameTestServer::heldReply(GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "")));
}

}  // namespace

class Workers : public ::testing::Test {
protected:
    void SetUp() override {
        registerResultClass(1007, [] { return static_cast<IFarmResult*>(new NotingResult); });
        setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        takeLog();
    }
    void TearDown() override {
        registerResultClass(1007, nullptr);
        setNetTimeouts(30000, 30000);
    }
    // Queues three requests to `server`, which holds its replies back, and
    // stops the worker once the first is in flight (false if it never came).
    // The time-outs lie beyond the hold, so only the stop's cancel ends it.
    static bool stopWithThreeQueued(const GameTestServer& server) {
        setNetTimeouts(2 * TestSupport::kHoldBackMs, 2 * TestSupport::kHoldBackMs);
        RequestWorker worker([&](sockaddr_in* peer) {
            *peer = peerOf(server);
            return true;
        });
        for (uint32_t value = 1; value <= 3; ++value) worker.addRequest(imageRequest(value));
        return waitFor([&] { return server.received().size() == 1; });
    }
};

TEST_F(Workers, QueuedRequestsRunInOrderOnOneKeptConnection) {
    GameTestServer server([](const GameRequest& r) {
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
    });
    setRequestTarget("127.0.0.1", server.port(), "/farm");
    {
        RequestWorker worker([&](sockaddr_in* peer) {
            *peer = peerOf(server);
            return true;
        });
        for (uint32_t value = 1; value <= 5; ++value) ASSERT_TRUE(worker.addRequest(imageRequest(value)));
        EXPECT_FALSE(worker.addRequest(nullptr));
        ASSERT_TRUE(waitFor([] {
            return sLog.all().size() == 5;
        }));
    }
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"handled 1 error 0", "handled 2 error 0", "handled 3 error 0",
                                                   "handled 4 error 0", "handled 5 error 0"}));
    const auto received = server.received();
    ASSERT_EQ(received.size(), 5u);
    for (std::size_t i = 1; i < received.size(); ++i) EXPECT_EQ(received[i].sequence, received[i - 1].sequence + 1);
    for (const auto& r : received) EXPECT_EQ(r.connection, 1);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(Workers, StopDuringASlowReplyCancelsJoinsAndDropsTheRest) {
    GameTestServer server(heldOkReply);
    ASSERT_TRUE(stopWithThreeQueued(server));
    EXPECT_EQ(server.repliesWritten(), 0) << "the stop waited for the slow reply";
    EXPECT_EQ(server.received().size(), 1u);
    // The request in flight ends cancelled; the queued ones go unsent.
    const auto log = takeLog();
    ASSERT_LE(log.size(), 1u);
    if (!log.empty()) {
        EXPECT_EQ(log[0], "handled 1 error 1");
    }
}

// A request counts as pending from its queuing until its reply has been
// handled: a caller that waits for none pending may read what replies wrote.
TEST_F(Workers, ARequestStaysPendingUntilItsReplyIsHandled) {
    // The reply goes out once the test lets it.
    std::atomic<bool> arrived{false}, release{false};
    GameTestServer server([&](const GameRequest& r) {
        arrived = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
    });
    setRequestTarget("127.0.0.1", server.port(), "/farm");
    RequestWorker worker([&](sockaddr_in* peer) {
        *peer = peerOf(server);
        return true;
    });
    ASSERT_TRUE(worker.addRequest(imageRequest(4)));
    // Taken off the queue and sent; its reply not yet there.
    ASSERT_TRUE(waitFor([&] { return arrived.load(); }));
    EXPECT_EQ(worker.pending(), 1u);
    release = true;
    ASSERT_TRUE(waitFor([&] { return worker.pending() == 0; }));
    EXPECT_EQ(takeLog(), std::vector<std::string>{"handled 4 error 0"});
}

TEST_F(Workers, RequestsWithoutAServerAddressFailAsUnreachable) {
    RequestWorker worker([](sockaddr_in*) { return false; });
    worker.addRequest(imageRequest(9));
    ASSERT_TRUE(waitFor([] {
        return !sLog.all().empty();
    }));
    EXPECT_EQ(takeLog(), std::vector<std::string>{"handled 9 error " + std::to_string(kNetErrorUnreachable)});
}

namespace {

// What the pending watcher was told, in order.
TestSupport::PendingCounts sCounts;

// The watcher is a plain function; this one notes into the recorder.
void noteCount(std::size_t pending) { sCounts.note(pending); }

// The worker a reply asks more of.
RequestWorker* sFollowUpWorker = nullptr;

// Its reply to image 1 queues image 2, as a reply that asks for more does,
// before the request it answers is finished.
class FollowUpResult : public NotingResult {
public:
    void handle(IParam* param) override {
        NotingResult::handle(param);
        const auto* image = static_cast<const GModyImageParam*>(param);
        if (image && image->value == 1) sFollowUpWorker->addRequest(imageRequest(2));
    }
};

ReplyScript okImageReply(const GameRequest& r) {
    return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
}

}  // namespace

// The pending count as a program outside sees it: the watcher is told each
// change, in order, from whichever thread makes it.
class PendingWatch : public Workers {
protected:
    void SetUp() override {
        Workers::SetUp();
        sCounts.take();
        PendingCount::setWatcher(noteCount);
    }
    void TearDown() override {
        PendingCount::setWatcher(nullptr);
        sFollowUpWorker = nullptr;
        Workers::TearDown();
    }
};

// Counting the worker's taken and finished requests says "all done" while
// the follow-up still waits in the queue; the count does not.
TEST_F(PendingWatch, AFollowUpQueuedByAReplyKeepsTheCountAboveZero) {
    registerResultClass(1007, [] { return static_cast<IFarmResult*>(new FollowUpResult); });
    GameTestServer server(okImageReply);
    setRequestTarget("127.0.0.1", server.port(), "/farm");
    RequestWorker worker([&](sockaddr_in* peer) {
        *peer = peerOf(server);
        return true;
    });
    sFollowUpWorker = &worker;
    ASSERT_TRUE(worker.addRequest(imageRequest(1)));
    ASSERT_TRUE(waitFor([] { return sCounts.all().size() == 4; }));
    EXPECT_EQ(sCounts.all(), (std::vector<std::size_t>{1, 2, 1, 0}));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"handled 1 error 0", "handled 2 error 0"}));
    EXPECT_FALSE(worker.addRequest(nullptr));
    EXPECT_EQ(sCounts.all().size(), 4u) << "nothing queued, nothing told";
}

// Requests queued from several threads while the worker finishes others:
// every count told is one more or one fewer than the one before, and the
// last is 0.
TEST_F(PendingWatch, CountsFromManyThreadsArriveInTheOrderOfTheChanges) {
    GameTestServer server(okImageReply);
    setRequestTarget("127.0.0.1", server.port(), "/farm");
    RequestWorker worker([&](sockaddr_in* peer) {
        *peer = peerOf(server);
        return true;
    });
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t)
        adders.emplace_back([&worker, t] {
            for (int i = 0; i < kEach; ++i) worker.addRequest(imageRequest(static_cast<uint32_t>(t * kEach + i)));
        });
    for (std::thread& adder : adders) adder.join();
    ASSERT_TRUE(waitFor([&] { return worker.pending() == 0; }));
    // The last change may still be being told.
    ASSERT_TRUE(waitFor([] { return sCounts.all().size() == 2u * kThreads * kEach; }));
    const std::vector<std::size_t> told = sCounts.all();
    EXPECT_EQ(told.front(), 1u);
    EXPECT_EQ(told.back(), 0u);
    for (std::size_t i = 1; i < told.size(); ++i)
        ASSERT_TRUE(told[i] == told[i - 1] + 1 || told[i] + 1 == told[i - 1]) << "count " << i << ": " << told[i - 1]
                                                                               << " then " << told[i];
}

// A stop drops what is still queued: the watcher hears the count fall to 0.
TEST_F(PendingWatch, AStopWithRequestsQueuedEndsAtZero) {
    GameTestServer server(heldOkReply);
    ASSERT_TRUE(stopWithThreeQueued(server));
    const std::vector<std::size_t> told = sCounts.all();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(std::vector<std::size_t>(told.begin(), told.begin() + 3), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(told.back(), 0u);
}

namespace {

// Stands in for the engine lock; a taker may give up after a while, so that
// a watcher caught in a lock-order deadlock ends it instead of hanging. Made
// of a plain mutex and a condition, which ThreadSanitizer follows (it loses
// track of a timed mutex taken with a time-out).
class TimedLock {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(mGuard);
        mFree.wait(guard, [this] { return !mHeld; });
        mHeld = true;
    }
    bool tryLockFor(std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> guard(mGuard);
        if (!mFree.wait_for(guard, wait, [this] { return !mHeld; })) return false;
        mHeld = true;
        return true;
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> guard(mGuard);
            mHeld = false;
        }
        mFree.notify_one();
    }

private:
    std::mutex mGuard;
    std::condition_variable mFree;
    bool mHeld = false;
};
TimedLock sEngineStandIn;
std::atomic<bool> sWatcherWaiting{false}, sWatcherGaveUp{false};

// Notes the count and, when it falls to 0, takes the engine lock, as a
// watcher that shows the count in the game would.
void lockingWatcher(std::size_t pending) {
    noteCount(pending);
    if (pending != 0) return;
    sWatcherWaiting = true;
    if (!sEngineStandIn.tryLockFor(TestSupport::kHoldBack)) {
        sWatcherGaveUp = true;
        return;
    }
    sEngineStandIn.unlock();
}

}  // namespace

// A thread holding the engine lock queues a request while the worker's
// watcher waits for that lock: the queuing does not wait for the watcher,
// and the count queued meanwhile is told after the watcher's call.
TEST_F(PendingWatch, AWatcherMayWaitForALockTheQueuingThreadHolds) {
    PendingCount::setWatcher(lockingWatcher);
    sWatcherWaiting = false;
    sWatcherGaveUp = false;
    GameTestServer server(okImageReply);
    setRequestTarget("127.0.0.1", server.port(), "/farm");
    RequestWorker worker([&](sockaddr_in* peer) {
        *peer = peerOf(server);
        return true;
    });
    {
        std::unique_lock<TimedLock> engine(sEngineStandIn);
        ASSERT_TRUE(worker.addRequest(imageRequest(1)));
        ASSERT_TRUE(waitFor([] { return sWatcherWaiting.load(); }));
        ASSERT_TRUE(worker.addRequest(imageRequest(2)));
        EXPECT_FALSE(sWatcherGaveUp) << "queuing waited for the watcher";
    }
    ASSERT_TRUE(waitFor([&] { return sCounts.all().size() == 4; }));
    EXPECT_FALSE(sWatcherGaveUp);
    EXPECT_EQ(sCounts.all(), (std::vector<std::size_t>{1, 0, 1, 0}));
}

namespace {

// A download that records what it is told, in place of the updater's.
class RecordingDownload : public DownloadRequest {
public:
    RecordingDownload(std::string name, std::string host, uint16_t port)
        : mName(std::move(name)), mHost(std::move(host)), mPort(port) {
        const std::string text = "GET /" + mName + " HTTP/1.1\r\nHost: " + mHost + "\r\n\r\n";
        AppendToBuffer(&mBytes, text.data(), static_cast<uint32_t>(text.size()));
    }
    ~RecordingDownload() override { note(mName + " deleted"); }
    const char* hostName() const override { return mHost.c_str(); }
    uint16_t hostPort() const override { return mPort; }
    ByteBuffer* requestBytes() override { return &mBytes; }
    bool onReceive(char** buffer, int length, int* used, bool* done, int*) override {
        mReceived.append(*buffer, static_cast<std::size_t>(length));
        *used = 0;
        *done = mReceived.find("END") != std::string::npos;
        return true;
    }
    bool onError(int code) override {
        note(mName + " error " + std::to_string(code));
        return true;
    }
    bool onCancel() override {
        note(mName + " cancelled");
        return true;
    }
    bool onComplete() override {
        note(mName + " complete " + (mReceived.find("END") != std::string::npos ? "whole" : "cut"));
        return true;
    }

private:
    std::string mName;
    std::string mHost;
    uint16_t mPort;
    ByteBuffer mBytes;
    std::string mReceived;
};

// Serves "GET /name" with "name END", slowly for names starting with "slow".
LoopbackServer::Handler fileServer(std::vector<std::string>* paths, std::mutex* lock) {
    return [paths, lock](LoopbackConnection& c) {
        std::string request;
        if (!c.readUntil("\r\n\r\n", &request)) return;
        const std::string name = request.substr(5, request.find(' ', 5) - 5);
        {
            std::lock_guard<std::mutex> guard(*lock);
            paths->push_back(name);
        }
        // A slow file comes after the hold, and only when nobody stopped the server.
        if (name.rfind("slow", 0) == 0 && !c.pause(TestSupport::kHoldBackMs)) return;
        c.write(name + " END");
    };
}

}  // namespace

TEST_F(Workers, DownloadsRunInOrderOneConnectionEach) {
    std::vector<std::string> paths;
    std::mutex lock;
    LoopbackServer server(fileServer(&paths, &lock));
    DownloadWorker worker(nullptr);
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(worker.addTask(new RecordingDownload(name, "127.0.0.1", server.port())));
    ASSERT_TRUE(waitFor([] {
        return sLog.all().size() == 6;
    }));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a complete whole", "a deleted", "b complete whole", "b deleted",
                                                   "c complete whole", "c deleted"}));
    EXPECT_EQ(server.connectionsAccepted(), 3);
    EXPECT_FALSE(worker.addTask(nullptr));
}

TEST_F(Workers, UnresolvableHostFailsInsteadOfUsingThePreviousServer) {
    std::vector<std::string> paths;
    std::mutex lock;
    LoopbackServer server(fileServer(&paths, &lock));
    DownloadWorker worker(nullptr);
    worker.addTask(new RecordingDownload("first", "127.0.0.1", server.port()));
    worker.addTask(new RecordingDownload("nowhere", "", server.port()));
    ASSERT_TRUE(waitFor([] {
        return sLog.all().size() == 5;
    }));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"first complete whole", "first deleted", "nowhere error 1",
                                                   "nowhere complete cut", "nowhere deleted"}));
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

TEST_F(Workers, StopUpdateCancelsAndEmptiesAndStartUpdateResumes) {
    std::vector<std::string> paths;
    std::mutex lock;
    LoopbackServer server(fileServer(&paths, &lock));
    // Beyond the slow file's hold: only the cancel ends its wait early.
    setNetTimeouts(2 * TestSupport::kHoldBackMs, 2 * TestSupport::kHoldBackMs);
    DownloadWorker worker(nullptr);
    EXPECT_TRUE(worker.stopUpdate());  // no thread yet: only empties the queue
    worker.startUpdate();

    worker.addTask(new RecordingDownload("slow", "127.0.0.1", server.port()));
    worker.addTask(new RecordingDownload("queued", "127.0.0.1", server.port()));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return paths.size() == 1;
    }));
    EXPECT_TRUE(worker.stopUpdate());
    EXPECT_EQ(worker.pending(), 0u);
    // Cancelled and cut, not whole: the stop did not wait for the slow file.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"slow cancelled", "slow complete cut", "slow deleted", "queued deleted"}));

    // Queued while stopped, it waits; after startUpdate a new thread takes it.
    worker.addTask(new RecordingDownload("waiting", "127.0.0.1", server.port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(takeLog().empty());
    worker.startUpdate();
    worker.addTask(new RecordingDownload("after", "127.0.0.1", server.port()));
    ASSERT_TRUE(waitFor([] {
        return sLog.all().size() == 4;
    }));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"waiting complete whole", "waiting deleted", "after complete whole",
                                                   "after deleted"}));
}
