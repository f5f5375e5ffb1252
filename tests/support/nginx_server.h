// tests/support/nginx_server.h
// A real nginx for tests and benchmarks, started as a child process of its
// own (no master, no user switch) on 127.0.0.1 with a port picked free, its
// configuration, pid file, logs and temporary folders all in a folder of its
// own. It serves a document root; a snippet of extra directives goes into
// its server block. The destructor stops it.
// Any thread.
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
    // `serverSnippet`: directives for the server block ("location /x { ... }").
    explicit NginxServer(std::string documentRoot, std::string serverSnippet = "");
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // The nginx program is installed (tools/dev/setup-debian.sh installs it).
    static bool installed();

    // Starts it and waits until it accepts connections; false when it could
    // not be started (the reason is in errorLog()).
    bool start();
    void stop();
    bool running();
    uint16_t port() const { return mPort; }
    // "http://127.0.0.1:<port>/<path>"
    std::string url(const std::string& path) const;
    // Its listening address, for a socket client of a test.
    sockaddr_in address() const;
    // Its error log and what it printed.
    std::string errorLog() const;

private:
    bool startOnce(uint16_t port);

    std::string mRoot;
    std::string mSnippet;
    TempDir mDir;
    std::unique_ptr<ChildProcess> mProcess;
    uint16_t mPort = 0;
};

}  // namespace TestSupport
