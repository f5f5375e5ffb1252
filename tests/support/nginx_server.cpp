// tests/support/nginx_server.cpp
#include "tests/support/nginx_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace TestSupport {

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port the system hands out now; nginx binds it a moment later.
uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool accepts(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const sockaddr_in address = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

NginxServer::NginxServer(std::string documentRoot, std::string serverConfig)
    : mDocumentRoot(std::move(documentRoot)), mServerConfig(std::move(serverConfig)) {}

NginxServer::~NginxServer() { stop(); }

sockaddr_in NginxServer::address() const { return loopback(mPort); }

std::string NginxServer::config(uint16_t port) const {
    const std::string& dir = mDir.path();
    std::string text;
    // As root the workers would switch to an account that cannot enter the folder.
    if (::geteuid() == 0) text += "user root;\n";
    text += "worker_processes 1;\n"
            "pid " + dir + "/nginx.pid;\n"
            "error_log " + dir + "/error.log warn;\n"
            "events { worker_connections 256; }\n"
            "http {\n"
            "  access_log off;\n"
            "  default_type application/octet-stream;\n"
            "  client_body_temp_path " + dir + "/client_body;\n"
            "  proxy_temp_path " + dir + "/proxy;\n"
            "  fastcgi_temp_path " + dir + "/fastcgi;\n"
            "  uwsgi_temp_path " + dir + "/uwsgi;\n"
            "  scgi_temp_path " + dir + "/scgi;\n"
            "  server {\n"
            "    listen 127.0.0.1:" + std::to_string(port) + ";\n"
            "    root " + mDocumentRoot + ";\n" +
            mServerConfig +
            "\n  }\n"
            "}\n";
    return text;
}

bool NginxServer::start() {
    stop();
    if (::access(kNginx, X_OK) != 0) {
        mError = std::string(kNginx) + " is missing (Debian package nginx-light)";
        return false;
    }
    // The picked port may be taken in the moment before nginx binds it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const uint16_t port = freePort();
        if (port == 0) continue;
        const std::string conf = mDir.write("nginx.conf", config(port));
        mProcess = std::make_unique<ChildProcess>(
            kNginx, std::vector<std::string>{"-p", mDir.path(), "-c", conf, "-e", mDir.file("error.log"), "-g", "daemon off;"},
            std::vector<std::string>{}, mDir.file("output.txt"));
        if (!mProcess->started()) {
            mError = "nginx did not start";
            return false;
        }
        for (int wait = 0; wait < 2000; ++wait) {
            if (accepts(port)) {
                mPort = port;
                return true;
            }
            if (!mProcess->running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mError = "nginx did not listen: " + mProcess->output();
        mProcess.reset();
    }
    return false;
}

void NginxServer::stop() {
    if (!mProcess) return;
    mProcess.reset();  // kills the process group and reaps it
    mPort = 0;
}

}  // namespace TestSupport
