/*
 * Writes nested, indented log lines for checks that are opened and closed in pairs. Opening a
 * check writes its line, deepens the indentation and pushes an entry; closing pops the latest
 * entry and writes its end with the indentation saved at the start. The stream, the counters and
 * the stack of open entries are shared by all threads under one recursive lock.
 */
#include "app/ui/check_log.h"

#include "app/program_utils.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

CheckLog& CheckLog::instance() {
    static CheckLog log;
    return log;
}

// The thread that first calls instance counts as the main one until setMainThread names another.
CheckLog::CheckLog() : mMainThread(std::hash<std::thread::id>()(std::this_thread::get_id())) {}

void CheckLog::attach(std::ostream* stream) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Only the pointer is kept, so the stream has to live until another one, or null, is attached.
    mStream = stream;
    mCounter = 0;
    mDepth = 0;
    mNesting = 0;
    mOpen.clear();
}

void CheckLog::setWritingOff(bool off) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mWritingOff = off;
}

void CheckLog::setMainThread() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mMainThread = std::hash<std::thread::id>()(std::this_thread::get_id());
}

void CheckLog::setClock(std::function<std::time_t()> clock) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mClock = std::move(clock);
}

void CheckLog::setThreadNumber(std::function<long()> threadNumber) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mThreadNumber = std::move(threadNumber);
}

// Takes no lock itself: the caller has to hold mLock.
void CheckLog::writeLine(const std::string& text) {
    const std::time_t now = mClock ? mClock() : std::time(nullptr);
    const long thread = mThreadNumber ? mThreadNumber() : static_cast<long>(syscall(SYS_gettid));
    char head[64];
    std::snprintf(head, sizeof head, "[%04d]", mCounter);
    char threadText[32];
    std::snprintf(threadText, sizeof threadText, "[%05ld]", thread);
    const std::string line = std::string(head) + "[" + TimeText(static_cast<int64_t>(now)) + "]" + threadText + "[Warn] " + text;
    // Lines count even when nothing is written. The first line after attach starts with [1] and
    // carries [0000] further on, the count before this step.
    ++mCounter;
    if (mWritingOff || mStream == nullptr) return;
    *mStream << "[" << mCounter << "]   " << line << "\n";
    mStream->flush();
}

void CheckLog::startCheck(const std::string& text) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    CheckEntry entry;
    entry.marker = std::hash<std::thread::id>()(std::this_thread::get_id()) == mMainThread ? '-' : '=';
    // The marker is repeated once per level of depth, so two open checks give four. Depth can fall
    // below 0 after the reset below, hence the floor at 0.
    entry.indentation.assign(static_cast<std::size_t>(mDepth > 0 ? mDepth : 0), entry.marker);
    entry.text = entry.indentation + entry.name + text;
    if (mNesting > 20) mDepth = 0;
    if (mCounter > kMaxLines) {
        // The log keeps its last lines by writing over its start.
        mCounter = 0;
        if (mStream) mStream->seekp(0);
    }
    writeLine(entry.text);
    if (entry.scope) writeLine(entry.indentation + entry.marker + "{");
    mDepth += 2;
    mNesting += 1;
    mOpen.push_back(entry);
}

void CheckLog::endCheck() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // An end without an open check is ignored, so depth and nesting are not lowered by it.
    if (mOpen.empty()) return;
    mDepth -= 2;
    mNesting -= 1;
    const CheckEntry entry = mOpen.back();
    mOpen.pop_back();
    if (entry.scope)
        writeLine(entry.indentation + entry.marker + "} " + "//" + entry.name + " " + entry.text);
}

void CheckLog::check(const std::string& text) {
    // Held across both calls, so no other thread's lines fall between start and end; the lock has
    // to be recursive because both take it again.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    startCheck(text);
    endCheck();
}
