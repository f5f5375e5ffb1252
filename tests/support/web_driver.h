// tests/support/web_driver.h
// A real browser for tests: chromedriver started on 127.0.0.1 with a port
// of its own, driving headless Chromium over the W3C WebDriver protocol
// (JSON over HTTP). Enough of the protocol to open a page, find elements by
// CSS selector, type into them, click them and read their text. Both
// programs end with the object: the session is deleted, the driver
// stopped, and whatever is left of its process group killed.
// One thread.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace TestSupport {

class WebDriver {
public:
    // Whether chromedriver and Chromium are installed (Debian's chromium and
    // chromium-driver).
    static bool available();

    WebDriver();
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    // A browser session is open; otherwise error() says why.
    bool ready() const { return !mSession.empty(); }
    const std::string& error() const { return mError; }

    bool open(const std::string& url);
    std::string currentUrl();
    // The element's WebDriver id, "" when none matches.
    std::string find(const std::string& cssSelector);
    // Types `text` (UTF-8) into the element `cssSelector` names, after
    // what it holds.
    bool type(const std::string& cssSelector, const std::string& text);
    bool clear(const std::string& cssSelector);
    bool click(const std::string& cssSelector);
    // The element's shown text, "" when there is none.
    std::string text(const std::string& cssSelector);
    // The element's text once it starts with `start` (a page a click began
    // loading may still show the last one's), or what it shows after 10 s.
    std::string textStartingWith(const std::string& cssSelector, const std::string& start);

    // A JSON string literal of `text`, and the string value of `key` in the
    // JSON `json` (the first found; escapes decoded to UTF-8). Exposed for tests.
    static std::string quote(const std::string& text);
    static std::string stringValue(const std::string& json, const std::string& key);

private:
    // The driver's reply body to `method` on `path` with `body`; empty and
    // error() set when it failed.
    std::string call(const std::string& method, const std::string& path, const std::string& body = "{}");

    TempDir mDir;
    int mPort = 0;
    std::unique_ptr<ChildProcess> mDriver;
    std::unique_ptr<httplib::Client> mHttp;
    std::string mSession;
    std::string mError;
};

}  // namespace TestSupport
