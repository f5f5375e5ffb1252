// tests/support/xvfb_server.h
// A private X server for one test: Xvfb started on a display number it picks
// itself (-displayfd), stopped and reaped when the object goes. Tests that
// need it carry the CTest label "display".
#pragma once

#include <sys/types.h>

#include <string>

namespace TestSupport {

class XvfbServer {
public:
    explicit XvfbServer(int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return !m_display.empty(); }
    // ":N", for XOpenDisplay and $DISPLAY.
    const std::string& display() const { return m_display; }
    // Why the server is not there, when !ok().
    const std::string& error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_error;
};

}  // namespace TestSupport
