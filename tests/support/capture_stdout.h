// tests/support/capture_stdout.h
// Captures what the code under test writes to standard output (std::cout and
// C stdio alike), for checking the exact bytes of log lines. When a check
// fails meanwhile, what was captured is written out at the end, so the
// failure's message is not lost with it.
#pragma once

#include <string>

namespace TestSupport {

class CaptureStdout {
public:
    CaptureStdout();
    ~CaptureStdout();
    // Stops capturing (once) and returns everything written meanwhile.
    std::string finish();

private:
    int mSavedFd = -1;
    int mFailedBefore = 0;
    std::string mPath;
    std::string mText;
    bool mDone = false;
};

}  // namespace TestSupport
