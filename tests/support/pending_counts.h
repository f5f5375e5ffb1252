// tests/support/pending_counts.h
// What the pending-count watcher was told, in order. The watcher is a plain
// function, so a test keeps one recorder at namespace scope and hands the
// watcher a captureless lambda that notes into it.
// Any thread: each call takes the recorder's own lock.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace TestSupport {

class PendingCounts {
public:
    void note(std::size_t pending) {
        std::lock_guard<std::mutex> guard(mLock);
        mCounts.push_back(pending);
    }

    // Everything noted since the last take; the recorder starts over.
    std::vector<std::size_t> take() {
        std::lock_guard<std::mutex> guard(mLock);
        std::vector<std::size_t> counts;
        counts.swap(mCounts);
        return counts;
    }

    // Everything noted since the last take, kept.
    std::vector<std::size_t> all() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mCounts;
    }

private:
    mutable std::mutex mLock;
    std::vector<std::size_t> mCounts;
};

}  // namespace TestSupport
