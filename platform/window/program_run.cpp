#include "platform/window/program_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace Platform {

std::vector<std::string> splitCommandLine(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

RunResult runProgram(const std::vector<std::string>& argv, int waitMs) {
    if (argv.empty() || argv[0].empty()) return RunResult::NotFound;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return RunResult::NotFound;
    for (int waited = 0; waited < waitMs; waited += 5) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // posix_spawnp reports a missing program as exit 127 of the child.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return RunResult::NotFound;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? RunResult::Started : RunResult::Failed;
        }
        if (done < 0 && errno != EINTR) return RunResult::Failed;
        const struct timespec step = {0, 5 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return RunResult::Started;
}

}  // namespace Platform
