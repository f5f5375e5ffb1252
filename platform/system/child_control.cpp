/*
 * Runs a program to its end, stops or polls a child by its pid, and classifies a path through
 * stat. Nothing is kept between calls, so the caller holds the pid. Once stopChild() or a true
 * reapChild() has collected a child, its pid must not be used again, as the system may reuse the
 * number.
 */
#include "platform/system/child_control.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/system/spawn.h"
#include "protocol/log.h"

extern char** environ;

namespace Platform {

int runProgramOnPath(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> store;
    store.push_back(program);
    store.insert(store.end(), args.begin(), args.end());
    // These pointers lead into the strings of store, so store must be complete before they are
    // taken and must outlive the spawn.
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const SpawnSetup outside(ChildRole::Outside);
    pid_t pid = -1;
    const int error =
        posix_spawnp(&pid, program.c_str(), outside.actions(), outside.attributes(), argv.data(), environ);
    if (error != 0) {
        Korrin::logPrint("runProgramOnPath", "cannot start %s: %s", program.c_str(), std::strerror(error));
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stopChild(pid_t pid) {
    // kill() takes 0 as the caller's own process group and negative numbers as other groups.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool reapChild(pid_t pid) {
    if (pid <= 0) return true;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}

PathKind pathKind(const std::string& path) {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return PathKind::Missing;
    return S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::File;
}

}  // namespace Platform
