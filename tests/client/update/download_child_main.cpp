// A download run as a program of its own, so that a test can kill it in the
// middle of a transfer: download_child <working folder> <url> <target path>.
// Prints "started" once the download is queued; exits 0 when it completes,
// 1 on an error, 2 when it could not be queued.
#include "client/net/farm_protocol.h"
#include "client/update/updater_callbacks.h"
#include "platform/system/spawn.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

class EndOfDownload : public UpdaterCallbacks {
public:
    void onReciving(int, int, int) override {}
    void onCompleted() override { end(0); }
    void onError(int) override { end(1); }

    int wait() {
        std::unique_lock<std::mutex> guard(mLock);
        mEnded.wait(guard, [this] { return mCode >= 0; });
        return mCode;
    }

private:
    void end(int code) {
        std::lock_guard<std::mutex> guard(mLock);
        mCode = code;
        mEnded.notify_all();
    }

    std::mutex mLock;
    std::condition_variable mEnded;
    int mCode = -1;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !Platform::setWorkingDirectory(argv[1])) return 2;
    EndOfDownload screen;
    setUpdaterCallbacks(&screen);
    int code = 2;
    {
        Korrin::GFarmProtocol protocol;
        if (protocol.UpdateRes(argv[2], argv[3], 1.05f)) {
            std::printf("started\n");
            std::fflush(stdout);
            code = screen.wait();
        }
    }
    setUpdaterCallbacks(nullptr);
    return code;
}
