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

    bool ok() const { return !mDisplay.empty(); }
    // ":N", for XOpenDisplay and $DISPLAY.
    const std::string& display() const { return mDisplay; }
    // Why the server is not there, when !ok().
    const std::string& error() const { return mError; }

private:
    pid_t mPid = -1;
    std::string mDisplay;
    std::string mError;
};

}  // namespace TestSupport
