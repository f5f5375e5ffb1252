// tests/support/pending_counts.h
// What a watcher was told, in order: the pending counts, or any other
// values a test's callbacks report. The watchers are plain functions, so a
// test keeps one recorder at namespace scope and hands the watcher a
// captureless lambda that notes into it.
// Any thread: each call takes the recorder's own lock.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace TestSupport {

template <typename T>
class Recorder {
public:
    void note(const T& value) {
        std::lock_guard<std::mutex> guard(mLock);
        mValues.push_back(value);
    }

    // Everything noted since the last take; the recorder starts over.
    std::vector<T> take() {
        std::lock_guard<std::mutex> guard(mLock);
        std::vector<T> values;
        values.swap(mValues);
        return values;
    }

    // Everything noted since the last take, kept.
    std::vector<T> all() const {
        std::lock_guard<std::mutex> guard(mLock);
        return mValues;
    }

private:
    mutable std::mutex mLock;
    std::vector<T> mValues;
};

using PendingCounts = Recorder<std::size_t>;

}  // namespace TestSupport
