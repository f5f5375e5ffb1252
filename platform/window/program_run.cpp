/*
 * Runs an outside program and reports how its start went. runProgram() finds the first word with
 * findOnPath(), spawns it and watches it until a deadline; a child still running then is left to a
 * detached thread that reaps it. splitCommandLine() makes the words from a single string.
 */
#include "platform/window/program_run.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "platform/system/spawn.h"

namespace Platform {

std::string findOnPath(const std::string& name) {
    auto runnable = [](const std::string& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets a trailing colon give a last, empty entry, and an empty entry means the current
    // directory: "/bin:" tries /bin and then ".".
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        const std::string candidate = dir + "/" + name;
        if (runnable(candidate)) return candidate;
        start = end + 1;
    }
    return std::string();
}

std::vector<std::string> splitCommandLine(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            // A quote starts a word even if nothing is inside, so "" gives an empty argument.
            // Quotes within a word only protect blanks: a"b c"d is the one word ab cd.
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

// Started means that the program ended with status 0 or was still running after `waitMs`. With 0
// or less the loop is skipped and a spawned program counts as started at once.
RunResult runProgram(const std::vector<std::string>& argv, int waitMs) {
    if (argv.empty() || argv[0].empty()) return RunResult::NotFound;
    const std::string path = findOnPath(argv[0]);
    if (path.empty()) return RunResult::NotFound;
    const pid_t pid = spawnProgram(path, std::vector<std::string>(argv.begin() + 1, argv.end()), {}, ChildRole::Outside);
    if (pid <= 0) return RunResult::NotFound;
    // A real deadline: on a loaded machine each short sleep may last far longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A program that could not be run inside the child ends with 127.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return RunResult::NotFound;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? RunResult::Started : RunResult::Failed;
        }
        if (done < 0 && errno != EINTR) return RunResult::Failed;
        const struct timespec step = {0, 5 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
    // An ended child stays a zombie until someone waits for it. The thread outlives this call, so
    // it holds its own copy of the pid.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return RunResult::Started;
}

}  // namespace Platform
