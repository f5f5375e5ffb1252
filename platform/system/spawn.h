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

// What a started program is to the game. A part of it (the updater, the
// file chooser) shares its output (the log) and its process group, which
// the launcher waits for and stops as one. An outside program (the web
// browser a link opens) is the player's: its messages are not the game's
// and stay out of the log, and it has a process group of its own, so that
// closing the game neither waits for the browser nor closes it.
enum class ChildRole { GamePart, Outside };

// posix_spawn's file actions and attributes for a role: null for GamePart.
class SpawnSetup {
public:
    explicit SpawnSetup(ChildRole role);
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    const posix_spawn_file_actions_t* actions() const { return mOutside ? &mActions : nullptr; }
    const posix_spawnattr_t* attributes() const { return mOutside ? &mAttributes : nullptr; }

private:
    posix_spawn_file_actions_t mActions;
    posix_spawnattr_t mAttributes;
    bool mOutside = false;
};

// Starts `path` with `args` (not counting argv[0], which is the path) and the
// client's environment plus `extraEnv` ("NAME=value" entries, which replace
// variables of the same name). The child's pid, or -1 with a log line.
pid_t spawnProgram(const std::string& path, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {}, ChildRole role = ChildRole::GamePart);

}  // namespace Platform
