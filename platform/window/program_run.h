// platform/window/program_run.h
// Starting outside programs for the panels (the web browser of a link):
// the program searched on PATH and started directly, no shell between, so an
// address is always one argument and never a command.
// Any thread.
#pragma once

#include <string>
#include <vector>

namespace Platform {

enum class RunResult { Started, Failed, NotFound };

// Starts argv[0] with its arguments as an outside program (spawn.h: its
// output discarded, a process group of its own). Waits up to waitMs for it
// to end: an
// exit with status 0, or still running then, is Started; a non-zero exit or
// a death by signal is Failed; a program that cannot be started is
// NotFound. A program still running is reaped by a thread of its own.
RunResult runProgram(const std::vector<std::string>& argv, int waitMs);

// The first runnable file of that name in $PATH (a name with a '/' is taken
// as it is); empty when there is none.
std::string findOnPath(const std::string& name);

// Words of a command line: blanks separate them, double quotes group
// (and are dropped).
std::vector<std::string> splitCommandLine(const std::string& command);

}  // namespace Platform
