// tests/support/web_driver.cpp
#include "tests/support/web_driver.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

#include "platform/text/gbk_text.h"
#include "tests/support/loopback_server.h"

namespace TestSupport {

namespace {

constexpr const char* kDriver = "/usr/bin/chromedriver";
constexpr const char* kBrowser = "/usr/bin/chromium";
// The W3C name of an element reference in the driver's JSON.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

}  // namespace

bool WebDriver::available() { return access(kDriver, X_OK) == 0 && access(kBrowser, X_OK) == 0; }

std::string WebDriver::quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A search rather than a parser: it takes the first place where the quoted key appears, at any
// depth. If no colon and string follow there, as with a null value, the result is empty and no
// later match is tried.
std::string WebDriver::stringValue(const std::string& json, const std::string& key) {
    const std::string name = quote(key);
    std::size_t at = json.find(name);
    if (at == std::string::npos) return std::string();
    at = json.find_first_not_of(" \t\r\n", at + name.size());
    if (at == std::string::npos || json[at] != ':') return std::string();
    at = json.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || json[at] != '"') return std::string();
    std::string out;
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] != '\\') {
            out += json[at];
            continue;
        }
        if (++at >= json.size()) break;
        const char e = json[at];
        if (e == 'u' && at + 4 < json.size()) {
            // UTF-16 units, a surrogate pair as two escapes in a row.
            std::u16string units(1, static_cast<char16_t>(std::stoul(json.substr(at + 1, 4), nullptr, 16)));
            at += 4;
            while (at + 6 < json.size() && json[at + 1] == '\\' && json[at + 2] == 'u') {
                units += static_cast<char16_t>(std::stoul(json.substr(at + 3, 4), nullptr, 16));
                at += 6;
            }
            std::string text;
            Platform::utf16ToUtf8(units, text, Platform::Unmappable::kQuestionMark);
            out += text;
        } else {
            // The two strings run in parallel: n is at index 5 in the first, and index 5 in the
            // second is a newline. An unknown escape yields the character itself.
            const char* plain = "\"\\/bfnrt";
            const char* meant = "\"\\/\b\f\n\r\t";
            const char* found = std::strchr(plain, e);
            out += found ? meant[found - plain] : e;
        }
    }
    return out;
}

WebDriver::WebDriver() {
    if (!available()) {
        mError = "chromedriver or chromium is not installed";
        return;
    }
    // The port is free on IPv4 when chosen; the driver also listens on
    // IPv6, where another program may hold it, or either may be taken
    // meanwhile: the driver then ends at once, and another port is tried.
    bool up = false;
    for (int attempt = 0; attempt < 5 && !up; ++attempt) {
        mPort = freeLoopbackPort();
        const std::vector<std::string> args = {"--port=" + std::to_string(mPort), "--allowed-ips=127.0.0.1"};
        mDriver = std::make_unique<ChildProcess>(kDriver, args, std::vector<std::string>{},
                                                 mDir.file("driver" + std::to_string(attempt) + ".log"));
        mHttp = std::make_unique<httplib::Client>("127.0.0.1", mPort);
        mHttp->set_connection_timeout(2);
        mHttp->set_read_timeout(30);
        // Up to 200 looks with 50 ms between them, about ten seconds plus the time of the
        // requests. A driver that has exited ends the loop early.
        for (int i = 0; i < 200 && !up && mDriver->running(); ++i) {
            auto res = mHttp->Get("/status");
            up = res && res->status == 200 && res->body.find("\"ready\":true") != std::string::npos;
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!up && mDriver->running()) break;  // alive but not ready: not a port matter
    }
    if (!up) {
        mError = "chromedriver did not start: " + mDriver->output();
        return;
    }
    const std::string capabilities =
        "{\"capabilities\":{\"alwaysMatch\":{\"browserName\":\"chrome\",\"goog:chromeOptions\":{\"binary\":" +
        quote(kBrowser) +
        ",\"args\":[\"--headless=new\",\"--no-sandbox\",\"--disable-gpu\",\"--disable-dev-shm-usage\","
        "\"--no-first-run\",\"--user-data-dir=" +
        mDir.file("profile") + "\"]}}}}";
    const std::string reply = call("POST", "/session", capabilities);
    mSession = stringValue(reply, "sessionId");
    // An error already set by call() says more about the cause, so it is kept.
    if (mSession.empty() && mError.empty()) mError = "no session: " + reply;
}

WebDriver::~WebDriver() {
    // The session is ended while the driver still runs to carry it out. Only then is the driver
    // asked to stop, and it is killed if it has not ended within five seconds.
    if (!mSession.empty()) call("DELETE", "/session/" + mSession);
    if (mDriver && mDriver->running()) {
        mDriver->signal(SIGTERM);
        if (mDriver->wait(5000) < 0) mDriver->signal(SIGKILL);
    }
}

// An empty result means failure, with the reason in the error text. A successful driver reply has
// a JSON body even when its value is null, which is why callers can test for emptiness alone. A
// later success does not clear an earlier error.
std::string WebDriver::call(const std::string& method, const std::string& path, const std::string& body) {
    httplib::Result res = method == "GET"      ? mHttp->Get(path.c_str())
                          : method == "DELETE" ? mHttp->Delete(path.c_str())
                                               : mHttp->Post(path.c_str(), body, "application/json; charset=utf-8");
    if (!res) {
        mError = method + " " + path + ": no reply from chromedriver";
        return std::string();
    }
    if (res->status != 200) {
        mError = method + " " + path + ": " + std::to_string(res->status) + " " + res->body;
        return std::string();
    }
    return res->body;
}

bool WebDriver::open(const std::string& url) {
    return !call("POST", "/session/" + mSession + "/url", "{\"url\":" + quote(url) + "}").empty();
}

std::string WebDriver::currentUrl() { return stringValue(call("GET", "/session/" + mSession + "/url"), "value"); }

// Returns the driver's reference to the first match, or an empty string. The actions below look it
// up anew on each call, so a reference from an earlier page is not reused.
std::string WebDriver::find(const std::string& cssSelector) {
    const std::string reply = call("POST", "/session/" + mSession + "/element",
                                   "{\"using\":\"css selector\",\"value\":" + quote(cssSelector) + "}");
    return stringValue(reply, kElementKey);
}

// Keys are added to what the field already holds; call clear() first to replace it.
bool WebDriver::type(const std::string& cssSelector, const std::string& text) {
    const std::string element = find(cssSelector);
    if (element.empty()) return false;
    return !call("POST", "/session/" + mSession + "/element/" + element + "/value", "{\"text\":" + quote(text) + "}")
                .empty();
}

bool WebDriver::clear(const std::string& cssSelector) {
    const std::string element = find(cssSelector);
    return !element.empty() && !call("POST", "/session/" + mSession + "/element/" + element + "/clear").empty();
}

bool WebDriver::click(const std::string& cssSelector) {
    const std::string element = find(cssSelector);
    return !element.empty() && !call("POST", "/session/" + mSession + "/element/" + element + "/click").empty();
}

// Empty both for an element without text and for one that is not found.
std::string WebDriver::text(const std::string& cssSelector) {
    const std::string element = find(cssSelector);
    if (element.empty()) return std::string();
    return stringValue(call("GET", "/session/" + mSession + "/element/" + element + "/text"), "value");
}

std::string WebDriver::textStartingWith(const std::string& cssSelector, const std::string& start) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string shown = text(cssSelector);
    // rfind from position 0 matches only at the very start, so this is a prefix test. A missing
    // element reads as empty and is polled again until the ten seconds are over.
    while (shown.rfind(start, 0) != 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shown = text(cssSelector);
    }
    // After a time-out this is the last text seen, so the caller must compare it, and a failed
    // comparison shows what the page held.
    return shown;
}

}  // namespace TestSupport
