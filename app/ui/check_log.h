// app/ui/check_log.h
// The check log: failed internal checks of the skinned controls ("DOCHECK! ",
// "MyASSERT! ", "MyASSERT_R! " followed by the checked expression) written as
// numbered, time-stamped lines to one process-wide stream. The program names
// the file "MyLog.log" for it but never opens it, so by default the lines go
// nowhere; a test (or a developer) attaches a stream.
// Any thread: one lock covers each start and each end of a check.
#pragma once

#include <ctime>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class CheckLog {
public:
    static constexpr const char* kFileName = "MyLog.log";
    // Above this many lines the stream is rewound and the numbering restarts.
    static constexpr int kMaxLines = 5000;

    static CheckLog& instance();

    // Not owned; null detaches. The counter and nesting start again.
    void attach(std::ostream* stream);
    // Switches writing off (lines are still numbered).
    void setWritingOff(bool off);
    // The thread that counts as the main thread ('-' marker; others '=').
    void setMainThread();
    // Time source for tests; null restores the clock.
    void setClock(std::function<std::time_t()> clock);
    // Thread number source for tests; null restores the system's.
    void setThreadNumber(std::function<long()> threadNumber);

    void startCheck(const std::string& text);
    void endCheck();
    // A check as the buttons write it: started and ended at once, under
    // one hold of the lock so another thread's check cannot end it.
    void check(const std::string& text);

    int lineCounter() const { return mCounter; }

private:
    CheckLog();
    // Composes a line with the counter, bumps it and writes it.
    void writeLine(const std::string& text);

    // One started check.
    struct CheckEntry {
        char marker = '-';
        std::string name;
        std::string text;
        std::string indentation;
        bool scope = true;
    };

    std::recursive_mutex mLock;
    std::ostream* mStream = nullptr;
    int mCounter = 0;
    int mDepth = 0;
    int mNesting = 0;
    bool mWritingOff = false;
    std::size_t mMainThread;
    std::function<std::time_t()> mClock;
    std::function<long()> mThreadNumber;
    // The checks started and not yet ended, innermost last.
    std::vector<CheckEntry> mOpen;
};

