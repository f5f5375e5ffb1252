// zorvo_dev_server: the development server the demo runs the client against.
// It listens on 127.0.0.1 with a port the system chooses, writes "port N" as
// its first line, and serves the demo world (tools/demo_world) until SIGTERM
// or SIGINT, logging one line per request.
#include <signal.h>

#include <cstdio>
#include <string>

#include "tools/demo_world/demo_world.h"

namespace {

void logLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main() {
    // The serving threads inherit the blocked signals; main takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    DemoWorld::World world;
    world.setLog(logLine);
    TestSupport::GameTestServer server([&world](const TestSupport::GameRequest& r) { return world.respond(r); });
    if (server.port() == 0) {
        std::fprintf(stderr, "zorvo_dev_server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    std::printf("stopped by signal %d\n", received);
    std::fflush(stdout);
    server.stop();
    return 0;
}
