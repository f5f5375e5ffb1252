// tests/support/child_process.h
// Runs a program under test as a child process: its arguments, extra
// environment, working folder, and its standard output and error captured to
// a file the test reads. The child runs in a process group of its own; if
// the test does not wait for it, the group is killed and the child reaped.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace TestSupport {

class ChildProcess {
public:
    // `extraEnv` entries "NAME=value" replace variables of the same name.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv, const std::string& outputFile,
                 const std::string& workingDir = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return mPid > 0; }
    pid_t pid() const { return mPid; }
    // The exit code once the child ended within timeoutMs; -1 on time-out
    // (the child keeps running), 128 + signal when a signal ended it.
    int wait(int timeoutMs);
    bool running();
    // Sends `sig` to the child's process group; false when it has ended.
    bool signal(int sig);
    // Everything the child wrote so far.
    std::string output() const;
    // Each thread of each process in the child's group: its name, its state
    // (R runs, S and D wait) and the kernel call it waits in, a line each.
    std::string threadStates() const;

private:
    pid_t mPid = -1;
    int mStatus = -1;
    bool mDone = false;
    std::string mOutputFile;
};

// ASAN_OPTIONS for a sanitized program that loads the window system's GL: the driver is unloaded before the leak
// check, so its allocations cannot be told apart; leaks are left to the
// in-process tests, every other report still fails.
std::string windowProgramAsanOptions();

}  // namespace TestSupport
