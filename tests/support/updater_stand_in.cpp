// tests/support/updater_stand_in.cpp
#include "tests/support/updater_stand_in.h"

#include <chrono>

namespace TestSupport {

RecordingUpdaterStandIn::RecordingUpdaterStandIn() { setUpdaterCallbacks(this); }

RecordingUpdaterStandIn::~RecordingUpdaterStandIn() {
    // Clears the registration only if it is still this object's, so another one registered since
    // then stays in place.
    if (updaterCallbacks() == this) setUpdaterCallbacks(nullptr);
}

void RecordingUpdaterStandIn::onReciving(int current, int total, int delta) {
    std::lock_guard<std::mutex> guard(mLock);
    // A large download reports thousands of blocks; the first and last few tell the story.
    if (mProgress.size() < 4096) mProgress.push_back(Progress{current, total, delta});
    // Added even when the list above is full, so the byte total stays complete after the 4096th
    // entry.
    mBytes += delta;
}

void RecordingUpdaterStandIn::setOnEnd(std::function<void()> look) {
    std::lock_guard<std::mutex> guard(mLock);
    mOnEnd = std::move(look);
}

// Outside the lock: the look may take its time reading files.
void RecordingUpdaterStandIn::runOnEnd() {
    std::function<void()> look;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Copied under the lock and called after it is released, so the look can use this object's
        // accessors without deadlock.
        look = mOnEnd;
    }
    if (look) look();
}

void RecordingUpdaterStandIn::onCompleted() {
    // Runs before the count rises, so a test woken by waitForEnds() finds the look already
    // finished.
    runOnEnd();
    {
        std::lock_guard<std::mutex> guard(mLock);
        ++mCompletions;
    }
    mChanged.notify_all();
}

void RecordingUpdaterStandIn::onError(int code) {
    runOnEnd();
    {
        std::lock_guard<std::mutex> guard(mLock);
        mErrors.push_back(code);
    }
    mChanged.notify_all();
}

bool RecordingUpdaterStandIn::waitForEnds(int ends, int timeoutMs) {
    std::unique_lock<std::mutex> guard(mLock);
    // The predicate is checked before sleeping, so ends that came earlier count too: one
    // completion and two errors satisfy a wait for three.
    return mChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        return mCompletions + static_cast<int>(mErrors.size()) >= ends;
    });
}

int RecordingUpdaterStandIn::completions() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mCompletions;
}

std::vector<int> RecordingUpdaterStandIn::errors() const {
    // Returns a copy, which stays valid while the download thread goes on recording.
    std::lock_guard<std::mutex> guard(mLock);
    return mErrors;
}

std::vector<RecordingUpdaterStandIn::Progress> RecordingUpdaterStandIn::progress() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mProgress;
}

long long RecordingUpdaterStandIn::bytesReported() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mBytes;
}

}  // namespace TestSupport
