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
    m_path = name;
    m_savedFd = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

std::string CaptureStdout::finish() {
    if (m_done) return m_text;
    m_done = true;
    if (m_savedFd < 0) return m_text;
    std::cout.flush();
    std::fflush(stdout);
    dup2(m_savedFd, STDOUT_FILENO);
    close(m_savedFd);
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    m_text = all.str();
    std::remove(m_path.c_str());
    return m_text;
}

CaptureStdout::~CaptureStdout() { finish(); }

}  // namespace TestSupport
