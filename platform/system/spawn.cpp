/*
 * Starts other programs with posix_spawn and finds the folder the game runs from. spawnProgram
 * builds the argument list, takes the environment from environmentWith, and keeps a SpawnSetup
 * alive across the spawn call to carry what the child's role needs. Nothing here waits for a
 * child: the caller gets the pid and reaping is left to it.
 */
#include "platform/system/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "protocol/log.h"

extern char** environ;

namespace Platform {

std::string programDirectory() {
    if (const char* given = std::getenv(kProgramFolderEnv); given && given[0] == '/') {
        std::string dir = given;
        if (dir.back() != '/') dir += '/';
        return dir;
    }
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    // "/opt/game/bin" gives "/opt/game/", the slash kept.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    const std::string path(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool setWorkingDirectory(const std::string& dir) {
    return chdir(dir.c_str()) == 0;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extraEnv) {
    std::vector<std::string> envStore;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const std::string name(*e, eq ? static_cast<std::size_t>(eq - *e) : std::strlen(*e));
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            // The "=" is part of the comparison, so "PATHS=x" does not replace PATH.
            if (extra.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        }
        if (!replaced) envStore.emplace_back(*e);
    }
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    return envStore;
}

SpawnSetup::SpawnSetup(ChildRole role) {
    if (role != ChildRole::Outside) return;
    if (posix_spawn_file_actions_init(&mActions) != 0) return;
    if (posix_spawnattr_init(&mAttributes) != 0) {
        posix_spawn_file_actions_destroy(&mActions);
        return;
    }
    // Set only once both objects are initialised, since the destructor and the accessors go by it.
    mOutside = true;
    posix_spawn_file_actions_addopen(&mActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The child runs these actions in order: stderr copies the stdout already pointed at
    // /dev/null. The other way round it would still reach the log.
    posix_spawn_file_actions_adddup2(&mActions, STDOUT_FILENO, STDERR_FILENO);
    // Group 0: a new group, led by the child.
    posix_spawnattr_setpgroup(&mAttributes, 0);
    // Without this flag the group set above is ignored.
    posix_spawnattr_setflags(&mAttributes, POSIX_SPAWN_SETPGROUP);
}

SpawnSetup::~SpawnSetup() {
    if (!mOutside) return;
    posix_spawn_file_actions_destroy(&mActions);
    posix_spawnattr_destroy(&mAttributes);
}

pid_t spawnProgram(const std::string& path, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv, ChildRole role) {
    std::vector<std::string> argStore;
    argStore.push_back(path);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argStore, so they are taken only after its last insertion, which
    // could move the strings.
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore = environmentWith(extraEnv);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    // A program that hands over to another may end without its exit
    // handlers (an _exit, a signal): what the log holds back is written first.
    Korrin::flushLog();
    const SpawnSetup setup(role);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so errno is not consulted. The path is used as
    // given, without a PATH search.
    const int error = posix_spawn(&pid, path.c_str(), setup.actions(), setup.attributes(), argv.data(), envp.data());
    if (error != 0) {
        Korrin::logPrint("spawnProgram", "cannot start %s: %s", path.c_str(), std::strerror(error));
        return -1;
    }
    return pid;
}

}  // namespace Platform
