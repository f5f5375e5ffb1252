// zorvo_dev_server: the development server the demo runs the client against.
// It listens on 127.0.0.1 with a port the system chooses, writes "port N" as
// its first line, and serves until SIGTERM or SIGINT. It reads each HTTP
// request and logs its first line; the game's replies are added here as the
// protocol lands, and until then every request is answered 404.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/loopback_server.h"

namespace {

void serve(TestSupport::LoopbackConnection& connection) {
    std::string head;
    while (connection.readUntil("\r\n\r\n", &head, 30000)) {
        const std::string firstLine = head.substr(0, head.find("\r\n"));
        std::size_t length = 0;
        const std::size_t at = head.find("Content-Length:");
        if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
        std::string body;
        if (length > 0 && !connection.readExactly(&body, length)) return;
        std::printf("request: %s (%zu bytes): not served\n", firstLine.c_str(), length);
        std::fflush(stdout);
        if (!connection.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")) return;
        head.clear();
    }
}

}  // namespace

int main() {
    // The serving threads inherit the blocked signals; main takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    TestSupport::LoopbackServer server(serve);
    if (server.port() == 0) {
        std::fprintf(stderr, "zorvo_dev_server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
