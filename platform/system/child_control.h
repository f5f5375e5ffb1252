// platform/system/child_control.h
// What the program does with the outside programs it starts, beyond
// starting them: running a program found on PATH to its end (the web
// browser opener), stopping and reaping children, and what a path names.
// Any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace Platform {

// Starts `program` (looked up on PATH) with `args` as an outside program
// (a web browser's opener: spawn.h), and waits for it to end. Its exit status, or -1
// (one log line) when it could not be started or ended by a signal.
int runProgramOnPath(const std::string& program, const std::vector<std::string>& args);

// Ends a child: SIGTERM, then waits for it.
void stopChild(pid_t pid);
// True when the child has ended and is reaped (or is no child of ours);
// false while it runs. Never waits.
bool reapChild(pid_t pid);

enum class PathKind { Missing, File, Directory };
// What the UTF-8 path names now.
PathKind pathKind(const std::string& path);

}  // namespace Platform
