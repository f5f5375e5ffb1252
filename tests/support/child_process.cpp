#include "tests/support/child_process.h"

#include "platform/system/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace TestSupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv, const std::string& outputFile,
                           const std::string& workingDir)
    : mOutputFile(outputFile) {
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore = Platform::environmentWith(extraEnv);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    // A group of its own, so that what the child starts (a run script's
    // server and program) goes with it when a failing test kills it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&mPid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) mPid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (mPid > 0 && !mDone) {
        // The child is not reaped yet, so its group id is still its own.
        kill(-mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

bool ChildProcess::running() {
    if (mPid <= 0 || mDone) return false;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mDone = true;
        mStatus = status;
        return false;
    }
    return true;
}

bool ChildProcess::signal(int sig) {
    if (!running()) return false;
    return kill(-mPid, sig) == 0;
}

int ChildProcess::wait(int timeoutMs) {
    if (mPid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(mStatus)) return WEXITSTATUS(mStatus);
    if (WIFSIGNALED(mStatus)) return 128 + WTERMSIG(mStatus);
    return -1;
}

std::string ChildProcess::output() const {
    std::ifstream in(mOutputFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The fields of /proc/<pid>/stat after the name, which may hold blanks.
std::vector<std::string> statFields(const std::string& dir) {
    const std::string stat = firstLine(dir + "/stat");
    const std::size_t name = stat.rfind(')');
    std::istringstream rest(name == std::string::npos ? std::string() : stat.substr(name + 1));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;  // [0] state, [1] parent, [2] group
}

}  // namespace

std::string ChildProcess::threadStates() const {
    if (mPid <= 0) return std::string();
    std::ostringstream out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string dir = entry.path().string();
        const std::vector<std::string> fields = statFields(dir);
        if (fields.size() < 3 || fields[2] != std::to_string(mPid)) continue;
        out << entry.path().filename().string() << ' ' << firstLine(dir + "/comm") << ":\n";
        for (const auto& task : std::filesystem::directory_iterator(dir + "/task", error)) {
            const std::string t = task.path().string();
            const std::vector<std::string> state = statFields(t);
            out << "  " << task.path().filename().string() << ' ' << firstLine(t + "/comm") << ' '
                << (state.empty() ? "?" : state[0]) << ' ' << firstLine(t + "/wchan") << '\n';
        }
    }
    return out.str();
}

std::string windowProgramAsanOptions() {
    // The GL driver is unloaded at exit before the leak check runs, so its
    // lifetime allocations show up without a module to suppress them by.
    // Freed memory stays the program's, as in the test programs: handing it
    // back at each thread's end can hold a busy machine's exit for minutes.
    return "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:detect_odr_violation=0:allocator_release_to_os_interval_ms=-1";
}

}  // namespace TestSupport
