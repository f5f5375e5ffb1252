#include "tests/support/capture_stdout.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace TestSupport {

CaptureStdout::CaptureStdout() {
    std::cout.flush();
    std::fflush(stdout);
    char name[] = "/tmp/korrin_stdout_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    mPath = name;
    mSavedFd = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

std::string CaptureStdout::finish() {
    if (mDone) return mText;
    mDone = true;
    if (mSavedFd < 0) return mText;
    std::cout.flush();
    std::fflush(stdout);
    dup2(mSavedFd, STDOUT_FILENO);
    close(mSavedFd);
    std::ifstream in(mPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    mText = all.str();
    std::remove(mPath.c_str());
    return mText;
}

CaptureStdout::~CaptureStdout() { finish(); }

}  // namespace TestSupport
