// tests/support/nginx_server.cpp
#include "tests/support/nginx_server.h"
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace TestSupport {

namespace {

constexpr const char* kProgram = "/usr/sbin/nginx";

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}


bool accepts(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in address = loopback(port);
    // A completed connect is all the proof needed; the probe closes without sending a request.
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

sockaddr_in NginxServer::address() const { return loopback(mPort); }

// Both strings go into the configuration as they are, the snippet inside the server block, so it
// can hold location blocks; the root gets no quotes.
NginxServer::NginxServer(std::string documentRoot, std::string serverSnippet)
    : mRoot(std::move(documentRoot)), mSnippet(std::move(serverSnippet)) {}

NginxServer::~NginxServer() { stop(); }

bool NginxServer::installed() { return access(kProgram, X_OK) == 0; }

bool NginxServer::start() {
    stop();
    // Another program may take the picked port first: a few picks.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A port of 0 means none was found and uses up one of the five attempts.
        const uint16_t port = freeLoopbackPort();
        if (port != 0 && startOnce(port)) return true;
    }
    return false;
}

bool NginxServer::startOnce(uint16_t port) {
    const std::string dir = mDir.path() + "/";
    // With the temporary paths set to these folders, nginx does not need its built-in ones, which
    // an ordinary user may be unable to write.
    for (const char* folder : {"body", "proxy", "fastcgi", "uwsgi", "scgi"})
        std::filesystem::create_directories(dir + folder);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // nginx reads it. With no master process here and "daemon off" below, the server stays the
    // very process that was started.
    std::ofstream(dir + "nginx.conf")
        << "master_process off;\n"
           "worker_processes 1;\n"
           "pid " << dir << "nginx.pid;\n"
           "error_log " << dir << "error.log info;\n"
           "events { worker_connections 64; }\n"
           "http {\n"
           "  access_log " << dir << "access.log;\n"
           "  client_body_temp_path " << dir << "body;\n"
           "  proxy_temp_path " << dir << "proxy;\n"
           "  fastcgi_temp_path " << dir << "fastcgi;\n"
           "  uwsgi_temp_path " << dir << "uwsgi;\n"
           "  scgi_temp_path " << dir << "scgi;\n"
           "  default_type application/octet-stream;\n"
           "  sendfile on;\n"
           "  server {\n"
           "    listen 127.0.0.1:" << port << ";\n"
           "    root " << mRoot << ";\n"
        << mSnippet << "\n  }\n}\n";
    // "-e" names the error log for messages that come before the configuration is read.
    mProcess = std::make_unique<ChildProcess>(
        kProgram, std::vector<std::string>{"-p", dir, "-e", dir + "error.log", "-c", dir + "nginx.conf", "-g", "daemon off;"},
        std::vector<std::string>{}, dir + "output.log");
    if (!mProcess->started()) {
        mProcess.reset();
        return false;
    }
    // Started, not yet listening: wait for the one or the other end.
    while (mProcess->running()) {
        if (accepts(port)) {
            // Set only once the port answers; after a failed start it stays at the 0 that stop
            // left.
            mPort = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    mProcess.reset();
    return false;
}

void NginxServer::stop() {
    mProcess.reset();  // the child's group is killed and reaped
    mPort = 0;
}

bool NginxServer::running() { return mProcess && mProcess->running(); }

std::string NginxServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + "/" + path;
}

std::string NginxServer::errorLog() const {
    // Joins nginx's own log and the child's output.log, and works after stop too, since stop
    // leaves both files alone.
    return readFile(mDir.path() + "/error.log") + readFile(mDir.path() + "/output.log");
}

}  // namespace TestSupport
