// Stands in, by the name it is started under, for every program the demo's
// run command starts, so that a test chooses the order a hand-over plays in:
//   zorvo_dev_server                     says its port (RUN_DEMO_PORT, 0 when
//                                        unset) after RUN_DEMO_SERVER_DELAY_MS,
//                                        then waits to be ended
//   zorvo_demo_data, zorvo_demo_login    do nothing
//   ZorvoZavorAvezov                     starts ZorvoRanchUpdate and ends as
//                                        RUN_DEMO_FIRST says
//   ZorvoZavorAvezov -NOUPDATE           (started again) waits for the file
//                                        "end-again" in its folder, then
//                                        writes "ended-again" and ends
//   ZorvoRanchUpdate                     starts ZorvoZavorAvezov -NOUPDATE
// RUN_DEMO_FIRST: "last" ends once the program started again has ended, as
// a first program still ending on a busy machine does; "first" ends at once;
// "alone" starts nothing and ends with 3; "brief" is "last" with a program
// started again that ends at once, so that the whole hand-over plays out
// between two looks at the process table.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/system/spawn.h"

namespace {

// Past the test's own hang guard, so that a run command that misses the
// hand-over fails the test's wait rather than this one; a stand-in left
// behind by a killed test still ends.
constexpr auto kHangGuard = std::chrono::seconds(300);

bool waitForFile(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int firstProgram(const std::string& dir) {
    const char* order = std::getenv("RUN_DEMO_FIRST");
    const std::string first = order ? order : "";
    if (first == "alone") return 3;
    if (Platform::spawnProgram(dir + "ZorvoRanchUpdate", {"-NOUPDATE"}) <= 0) return 1;
    if ((first == "last" || first == "brief") && !waitForFile(dir + "ended-again")) return 1;
    return 0;
}

int programStartedAgain(const std::string& dir) {
    const char* order = std::getenv("RUN_DEMO_FIRST");
    const bool brief = order && std::strcmp(order, "brief") == 0;
    if (!brief && !waitForFile(dir + "end-again")) return 1;
    std::ofstream(dir + "ended-again") << "ended\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* slash = std::strrchr(argv[0], '/');
    const std::string name = slash ? slash + 1 : argv[0];
    const std::string dir = Platform::programDirectory();
    if (name == "zorvo_dev_server") {
        // Nothing listens: the run command only reads the port it is told.
        const char* delay = std::getenv("RUN_DEMO_SERVER_DELAY_MS");
        if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
        const char* port = std::getenv("RUN_DEMO_PORT");
        std::printf("port %d\n", port ? std::atoi(port) : 0);
        std::fflush(stdout);
        for (;;) pause();
    }
    if (name == "ZorvoRanchUpdate") return Platform::spawnProgram(dir + "ZorvoZavorAvezov", {"-NOUPDATE"}) > 0 ? 0 : 1;
    if (name == "ZorvoZavorAvezov")
        return argc > 1 && std::strcmp(argv[1], "-NOUPDATE") == 0 ? programStartedAgain(dir) : firstProgram(dir);
    return 0;
}
