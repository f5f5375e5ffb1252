// ZorvoRanchUpdate, the stand-in outside updater that lies beside the client.
// Started by the client with one argument, "-NOUPDATE" or the restart list
// 'temp1,dest1,temp2,dest2,', it reads and checks the whole list first: any
// path that is absolute, climbs or is unusable refuses the list, and then
// nothing is installed and the client is not started. Otherwise it waits
// until the client has exited (the client's single-instance lock comes
// free), installs every pair or none, and starts the client again with
// "-NOUPDATE". Paths are relative to the program's folder, "\" separated.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "client/update/hand_over.h"
#include "platform/system/single_instance.h"
#include "platform/system/spawn.h"
#include "protocol/log.h"

namespace {

// Blocks until no client holds the instance lock, then lets it go again.
bool waitForClientExit() {
    const std::string path = Platform::instanceLockPath("ZeRezo");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    int result;
    while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    close(fd);
    return result == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s -NOUPDATE | temp1,dest1,temp2,dest2,\n", argv[0]);
        return 2;
    }
    // Its lines go to the game's log, timed as the game's own.
    Korrin::setLogStyle(Korrin::LogStyle::kTimed);
    const std::string argument = argv[1];
    const std::string dir = Platform::programDirectory();
    if (chdir(dir.c_str()) != 0) {
        Korrin::logLine("ZorvoRanchUpdate: cannot work from " + dir);
        return 1;
    }
    std::vector<HandOver::Pair> pairs;
    std::string why;
    if (argument != "-NOUPDATE" && !HandOver::readList(argument, &pairs, &why)) {
        Korrin::logLine("ZorvoRanchUpdate: " + why + "; nothing installed");
        return 1;
    }
    if (!waitForClientExit()) Korrin::logLine("ZorvoRanchUpdate: cannot wait for the client");

    int code = 0;
    if (!pairs.empty() && !HandOver::installPairs(pairs, &why)) {
        // The old files are all still in place: the client can run as it was.
        Korrin::logLine("ZorvoRanchUpdate: " + why + "; nothing installed");
        code = 1;
    }
    if (Platform::spawnProgram(dir + "ZorvoZavorAvezov", {"-NOUPDATE"}) < 0) return 1;
    return code;
}
