// platform/system/spawn.h
// Starting outside programs (the updater, the file chooser) and finding the
// program's own folder, which those programs lie in.
// Any thread.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace Platform {

// The environment variable an installed game's launcher sets to the player's
// own program folder: the installed files belong to root, so the game, its
// updater and the programs they start work from that folder instead.
constexpr const char* kProgramFolderEnv = "ZORVO_PROGRAM_DIR";

// The program's folder with a trailing '/': ZORVO_PROGRAM_DIR when it names
// an absolute path, else the folder of the running executable from
// /proc/self/exe; "./" when that cannot be read.
std::string programDirectory();

// Makes `dir` the working directory, so relative resource paths resolve
// beside the program; false when it cannot.
bool setWorkingDirectory(const std::string& dir);

// The client's environment with `extraEnv` ("NAME=value" entries) in it: each
// replaces the variable of the same name, and comes after the others.
std::vector<std::string> environmentWith(const std::vector<std::string>& extraEnv);

// Where a started program's standard output and error go: to the game's
// own (its log), or nowhere: a web browser's messages are not the game's,
// and would stand in its log as lines without a time.
enum class ChildOutput { Inherited, Discarded };

// The spawn file actions for `output`: null for Inherited.
class ChildOutputActions {
public:
    explicit ChildOutputActions(ChildOutput output);
    ~ChildOutputActions();
    ChildOutputActions(const ChildOutputActions&) = delete;
    ChildOutputActions& operator=(const ChildOutputActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return mUsed ? &mActions : nullptr; }

private:
    posix_spawn_file_actions_t mActions;
    bool mUsed = false;
};

// Starts `path` with `args` (not counting argv[0], which is the path) and the
// client's environment plus `extraEnv` ("NAME=value" entries, which replace
// variables of the same name). The child's pid, or -1 with a log line.
pid_t spawnProgram(const std::string& path, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {}, ChildOutput output = ChildOutput::Inherited);

}  // namespace Platform
