// server/password_throttle.cpp
#include "server/password_throttle.h"

#include <algorithm>
#include <chrono>

namespace DevServer {

PasswordThrottle::PasswordThrottle(std::function<int64_t()> clock) : mClock(std::move(clock)) {}

int64_t PasswordThrottle::now() const {
    if (mClock) return mClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t PasswordThrottle::waitLeft(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mRecords.find(Key(account, address));
    if (found == mRecords.end()) return 0;
    return std::max<int64_t>(0, found->second.until - now());
}

bool PasswordThrottle::wrong(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const int64_t at = now();
    auto found = mRecords.find(Key(account, address));
    if (found == mRecords.end()) {
        makeRoom(at);
        found = mRecords.emplace(Key(account, address), Record()).first;
    }
    Record& r = found->second;
    if (!r.wrongAt.empty() && at - r.wrongAt.back() >= kWindowMs) r = Record();
    const std::size_t tries = kWrongTries;
    while (!r.wrongAt.empty() && (at - r.wrongAt.front() >= kWindowMs || r.wrongAt.size() >= tries))
        r.wrongAt.erase(r.wrongAt.begin());
    r.wrongAt.push_back(at);
    if (r.waits == 0 && r.wrongAt.size() < tries) return false;
    r.until = at + std::min(kFirstWaitMs << std::min(r.waits, 10), kLongestWaitMs);
    return ++r.waits == 1;
}

void PasswordThrottle::right(const std::string& account, const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    mRecords.erase(Key(account, address));
}

std::string PasswordThrottle::startText(const std::string& account, const std::string& address) {
    return std::to_string(kWrongTries) + " wrong passwords for " + account + " from " +
           (address.empty() ? std::string("an unknown address") : address) + " within " +
           std::to_string(kWindowMs / 60000) + " minutes: its tries from there wait, " +
           std::to_string(kFirstWaitMs / 1000) + " s growing to " + std::to_string(kLongestWaitMs / 60000) +
           " minutes";
}

// Past kMostRecords, the forgotten records go, and then the stalest.
void PasswordThrottle::makeRoom(int64_t at) {
    if (mRecords.size() < kMostRecords) return;
    for (auto it = mRecords.begin(); it != mRecords.end();)
        it = at - it->second.wrongAt.back() >= kWindowMs ? mRecords.erase(it) : std::next(it);
    if (mRecords.size() < kMostRecords) return;
    mRecords.erase(std::min_element(mRecords.begin(), mRecords.end(), [](const auto& a, const auto& b) {
        return a.second.wrongAt.back() < b.second.wrongAt.back();
    }));
}

}  // namespace DevServer
