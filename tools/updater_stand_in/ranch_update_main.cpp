// ZorvoRanchUpdate, the stand-in outside updater that lies beside the client.
// Started by the client with one argument, "-NOUPDATE" or the restart list
// 'temp1,dest1,temp2,dest2,', it waits until the client has exited (the
// client's single-instance lock comes free), moves each temporary file over
// its destination, and starts the client again ("-NOUPDATE" is passed on).
// Paths in the list are relative to the program's folder unless absolute.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/single_instance.h"
#include "platform/system/spawn.h"

namespace {

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : list) {
        if (c == ',') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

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
    const std::string argument = argv[1];
    const std::string dir = Platform::programDirectory();
    if (chdir(dir.c_str()) != 0) std::fprintf(stderr, "ZorvoRanchUpdate: cannot work from %s\n", dir.c_str());
    if (!waitForClientExit()) std::fprintf(stderr, "ZorvoRanchUpdate: cannot wait for the client\n");

    int failures = 0;
    std::vector<std::string> restartArgs;
    if (argument == "-NOUPDATE") {
        restartArgs.push_back("-NOUPDATE");
    } else {
        const std::vector<std::string> parts = splitList(argument);
        if (parts.size() % 2 != 0) {
            std::fprintf(stderr, "ZorvoRanchUpdate: the restart list has an odd number of paths\n");
            return 2;
        }
        for (std::size_t i = 0; i < parts.size(); i += 2) {
            if (std::rename(parts[i].c_str(), parts[i + 1].c_str()) != 0) {
                std::fprintf(stderr, "ZorvoRanchUpdate: cannot move %s over %s: %s\n", parts[i].c_str(),
                             parts[i + 1].c_str(), std::strerror(errno));
                ++failures;
            }
        }
    }
    if (Platform::spawnProgram(dir + "ZorvoZavorAvezov", restartArgs) < 0) return 1;
    return failures == 0 ? 0 : 1;
}
