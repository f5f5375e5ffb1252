// tests/support/nginx_server.h
// A real web server for tests: the system's nginx started as a child process
// on 127.0.0.1 with a port picked for it, its configuration, pid, log and
// temporary files inside a folder of its own. The test adds lines to the
// `server` block (locations, keep-alive limits, gzip, proxying to a loopback
// server of its own). Stopped, and its folder removed, when destroyed.
#pragma once

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>

namespace TestSupport {

class NginxServer {
public:
    // `documentRoot` is served as the root; `serverConfig` goes inside the
    // `server` block as it stands.
    NginxServer(std::string documentRoot, std::string serverConfig);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // Starts nginx and waits until it accepts connections; false (with the
    // reason in error()) when it does not come up.
    bool start();
    void stop();
    uint16_t port() const { return mPort; }
    sockaddr_in address() const;
    const std::string& error() const { return mError; }

private:
    std::string config(uint16_t port) const;

    std::string mDocumentRoot;
    std::string mServerConfig;
    TempDir mDir;
    std::unique_ptr<ChildProcess> mProcess;
    uint16_t mPort = 0;
    std::string mError;
};

}  // namespace TestSupport
