#include "tests/support/capture_stdout.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

// Failed parts of the running test so far; 0 outside a test.
int failedParts() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return 0;
    const ::testing::TestResult* result = test->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

}  // namespace

CaptureStdout::CaptureStdout() {
    std::cout.flush();
    std::fflush(stdout);
    char name[] = "/tmp/korrin_stdout_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    mPath = name;
    mFailedBefore = failedParts();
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
    // GoogleTest writes its failure messages to standard output too: a check
    // that failed while capturing would otherwise leave only "FAILED".
    if (failedParts() > mFailedBefore) {
        std::fwrite(mText.data(), 1, mText.size(), stdout);
        std::fflush(stdout);
    }
    return mText;
}

CaptureStdout::~CaptureStdout() { finish(); }

}  // namespace TestSupport
