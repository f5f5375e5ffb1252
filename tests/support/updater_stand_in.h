// tests/support/updater_stand_in.h
// A recording stand-in for the update screen's download callbacks, until the
// update screen itself exists: it registers itself while it lives and
// records every call. Tests wait on it for the end of a download.
// Any thread (the download thread records, the test reads).
#pragma once

#include "client/update/updater_callbacks.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace TestSupport {

class RecordingUpdaterStandIn : public UpdaterCallbacks {
public:
    struct Progress {
        int current;
        int total;
        int delta;
    };

    RecordingUpdaterStandIn();
    ~RecordingUpdaterStandIn() override;

    void onReciving(int current, int total, int delta) override;
    void onCompleted() override;
    void onError(int code) override;

    // Runs `look` on the download thread at each completion and error,
    // before it is counted: what a real screen would find on disk then.
    void setOnEnd(std::function<void()> look);
    // Waits until `ends` completions and errors have come in all (false on time-out).
    bool waitForEnds(int ends, int timeoutMs = 60000);
    int completions() const;
    std::vector<int> errors() const;
    std::vector<Progress> progress() const;
    // Bytes reported by all progress calls.
    long long bytesReported() const;

private:
    // The look set by setOnEnd, if any, outside the lock.
    void runOnEnd();

    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::function<void()> mOnEnd;
    int mCompletions = 0;
    std::vector<int> mErrors;
    std::vector<Progress> mProgress;
    long long mBytes = 0;
};

}  // namespace TestSupport
