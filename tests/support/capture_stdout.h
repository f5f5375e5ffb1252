// tests/support/capture_stdout.h
// Captures what the code under test writes to standard output (std::cout and
// C stdio alike), for checking the exact bytes of log lines.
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
    int m_savedFd = -1;
    std::string m_path;
    std::string m_text;
    bool m_done = false;
};

}  // namespace TestSupport
