/*
 * Runs an Xvfb child process for the lifetime of one object. The constructor spawns it with the
 * write end of a pipe, then blocks until the display number arrives there or the start fails. A
 * failed start leaves the display empty, the reason in mError and mPid at -1, so the destructor
 * has nothing to stop.
 */
#include "tests/support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

namespace {

// Starting a server on a loaded machine can be slow; only a hang takes this long.
constexpr int kStartTimeoutMs = 60000;

}  // namespace

XvfbServer::XvfbServer(int width, int height) {
    int ends[2];
    if (pipe(ends) != 0) {
        mError = "pipe failed";
        return;
    }
    // Only the read end closes on exec; the child must inherit the write end, whose number it gets
    // as an argument.
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(ends[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp",
                                     "-noreset", "+extension", "GLX"};
    // argv points into these strings, so args must stay unchanged until the spawn returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a child that dies early gives end of file below instead of a
    // wait for the full timeout.
    close(ends[1]);
    if (spawned != 0) {
        mPid = -1;
        close(ends[0]);
        mError = std::string("cannot start Xvfb (install it with tools/dev/setup-debian.sh): ") + strerror(spawned);
        return;
    }

    // Xvfb writes the display number and a line end once it accepts clients.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (number.empty() || number.back() != '\n') {
        // Each poll gets only the time left, so bytes trickling in can't extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p = {ends[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        const ssize_t n = read(ends[0], &c, 1);
        if (n <= 0) break;
        number += c;
    }
    close(ends[0]);
    if (number.empty() || number.back() != '\n') {
        mError = "Xvfb did not report a display";
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
        return;
    }
    // "99\n" becomes ":99".
    number.pop_back();
    mDisplay = ":" + number;
}

XvfbServer::~XvfbServer() {
    // kill with -1 would signal every process the user may signal.
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    // Up to 200 waits of 10 ms, about two seconds, before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(mPid, nullptr, WNOHANG) == mPid) return;
        usleep(10000);
    }
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
}

}  // namespace TestSupport
