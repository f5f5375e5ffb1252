// zorvo_run_keeper: starts a program and ends when it and every program it
// handed over to have ended, with the first program's exit code. Used by
// tools/dev/run-demo.sh, which keeps the development server while this runs.
//
//   zorvo_run_keeper [--name NAME]... [--says TEXT] -- PROGRAM [ARGUMENT...]
//
// A program of the run is one whose name is the first program's or a
// --name (ZorvoRanchUpdate, which installs an update and starts the program
// again). The keeper makes itself the reaper of everything the first
// program leaves behind: a program that outlives its parent becomes the
// keeper's child, and one that ends under a parent that does not wait for
// it comes to the keeper as a zombie when that parent ends. Either way the
// keeper reads its name before it lets it go, so a hand-over is seen
// however fast it plays out, also when it has ended before the first
// program has. TEXT is written once, on standard error, at the first
// program of the run other than the first one. Other programs left behind
// (a browser the game opened) are neither waited for nor named.
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The kernel keeps a process name to its first 15 bytes.
constexpr std::size_t kNameBytes = 15;

std::string shortName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1, kNameBytes);
}

// The name and parent of `pid` from its stat line; a zombie's too.
bool readStat(pid_t pid, std::string* name, pid_t* parent) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    *name = line.substr(open + 1, close - open - 1);
    // After the name: the state, then the parent.
    if (close + 4 >= line.size()) return false;
    *parent = static_cast<pid_t>(std::atol(line.c_str() + close + 4));
    return true;
}

class Keeper {
public:
    Keeper(std::vector<std::string> names, std::string says) : mNames(std::move(names)), mSays(std::move(says)) {}

    bool start(char** argv) {
        mNames.push_back(shortName(argv[0]));
        // A zombie handed to a keeper that ignores SIGCHLD would be let go
        // unread.
        signal(SIGCHLD, SIG_DFL);
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
            std::fprintf(stderr, "zorvo_run_keeper: cannot keep what %s leaves: %s\n", argv[0], std::strerror(errno));
            return false;
        }
        const int error = posix_spawn(&mFirst, argv[0], nullptr, nullptr, argv, environ);
        if (error != 0) {
            std::fprintf(stderr, "zorvo_run_keeper: cannot start %s: %s\n", argv[0], std::strerror(error));
            return false;
        }
        return true;
    }

    // Until the first program and every program of the run have ended.
    int run() {
        for (;;) {
            reapEnded();
            const bool programRuns = lookAtChildren();
            if (mFirstEnded && !programRuns) break;
            // An orphan arrives without a signal; its end brings one.
            struct timespec pause = {0, 100 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        if (WIFEXITED(mFirstStatus)) return WEXITSTATUS(mFirstStatus);
        if (WIFSIGNALED(mFirstStatus)) return 128 + WTERMSIG(mFirstStatus);
        return 1;
    }

private:
    bool isProgram(const std::string& name) const {
        for (const std::string& n : mNames)
            if (n == name) return true;
        return false;
    }

    void handedOver() {
        if (mSaid || mSays.empty()) return;
        mSaid = true;
        const std::string line = mSays + "\n";
        if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
            // Nowhere else to say it.
        }
    }

    // Every child that has ended: its name read while it is a zombie, then
    // let go.
    void reapEnded() {
        for (;;) {
            siginfo_t info{};
            if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return;
            const pid_t pid = info.si_pid;
            std::string name;
            pid_t parent = 0;
            if (pid != mFirst && readStat(pid, &name, &parent) && isProgram(name)) handedOver();
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (pid == mFirst) {
                mFirstStatus = status;
                mFirstEnded = true;
            }
        }
    }

    // The children that run: any program of the run but the first is a
    // hand-over. True when one runs.
    bool lookAtChildren() {
        bool runs = false;
        for (const pid_t pid : children()) {
            std::string name;
            pid_t parent = 0;
            if (pid == mFirst || !readStat(pid, &name, &parent) || !isProgram(name)) continue;
            handedOver();
            runs = true;
        }
        return runs;
    }

    // The kernel's list of this process's children where it keeps one, or
    // else the processes whose parent it is.
    static std::vector<pid_t> children() {
        const pid_t self = getpid();
        std::vector<pid_t> found;
        std::ifstream list("/proc/self/task/" + std::to_string(self) + "/children");
        if (list) {
            for (long pid; list >> pid;) found.push_back(static_cast<pid_t>(pid));
            return found;
        }
        DIR* proc = opendir("/proc");
        if (!proc) return found;
        while (dirent* entry = readdir(proc)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
            std::string name;
            pid_t parent = 0;
            if (readStat(pid, &name, &parent) && parent == self) found.push_back(pid);
        }
        closedir(proc);
        return found;
    }

    std::vector<std::string> mNames;
    std::string mSays;
    pid_t mFirst = -1;
    int mFirstStatus = 0;
    bool mFirstEnded = false;
    bool mSaid = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    std::string says;
    int at = 1;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        if (std::strcmp(argv[at], "--name") == 0 && at + 1 < argc) names.push_back(shortName(argv[++at]));
        else if (std::strcmp(argv[at], "--says") == 0 && at + 1 < argc) says = argv[++at];
        else at = argc;
    }
    if (at + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [--name NAME]... [--says TEXT] -- PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    Keeper keeper(names, says);
    if (!keeper.start(argv + at + 1)) return 127;
    return keeper.run();
}
