// tests/support/working_dir.h
// Runs a test inside another working directory (for code that opens the
// fixed relative names ".\statues.ini", ".\logInfo.ini"), and returns to the
// previous one when it goes out of scope.
#pragma once

#include <string>

namespace TestSupport {

class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& path);
    ~ScopedWorkingDir();
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

    bool entered() const { return mEntered; }

private:
    std::string mPrevious;
    bool mEntered = false;
};

}  // namespace TestSupport
