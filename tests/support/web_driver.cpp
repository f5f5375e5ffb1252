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

namespace TestSupport {

namespace {

constexpr const char* kDriver = "/usr/bin/chromedriver";
constexpr const char* kBrowser = "/usr/bin/chromium";
// The W3C name of an element reference in the driver's JSON.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

// A port the system has free now, for the driver to listen on.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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
            uint32_t c = static_cast<uint32_t>(std::stoul(json.substr(at + 1, 4), nullptr, 16));
            at += 4;
            // A surrogate pair: the second half follows as its own escape.
            if (c >= 0xD800 && c < 0xDC00 && at + 6 < json.size() && json[at + 1] == '\\' && json[at + 2] == 'u') {
                const uint32_t low = static_cast<uint32_t>(std::stoul(json.substr(at + 3, 4), nullptr, 16));
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at += 6;
            }
            appendUtf8(out, c);
        } else {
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
    mPort = freePort();
    const std::vector<std::string> args = {"--port=" + std::to_string(mPort), "--allowed-ips=127.0.0.1"};
    mDriver = std::make_unique<ChildProcess>(kDriver, args, std::vector<std::string>{}, mDir.file("driver.log"));
    mHttp = std::make_unique<httplib::Client>("127.0.0.1", mPort);
    mHttp->set_connection_timeout(2);
    mHttp->set_read_timeout(30);
    bool up = false;
    for (int i = 0; i < 200 && !up && mDriver->running(); ++i) {
        auto res = mHttp->Get("/status");
        up = res && res->status == 200 && res->body.find("\"ready\":true") != std::string::npos;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
    if (mSession.empty() && mError.empty()) mError = "no session: " + reply;
}

WebDriver::~WebDriver() {
    if (!mSession.empty()) call("DELETE", "/session/" + mSession);
    if (mDriver && mDriver->running()) {
        mDriver->signal(SIGTERM);
        if (mDriver->wait(5000) < 0) mDriver->signal(SIGKILL);
    }
}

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

std::string WebDriver::find(const std::string& cssSelector) {
    const std::string reply = call("POST", "/session/" + mSession + "/element",
                                   "{\"using\":\"css selector\",\"value\":" + quote(cssSelector) + "}");
    return stringValue(reply, kElementKey);
}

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

std::string WebDriver::text(const std::string& cssSelector) {
    const std::string element = find(cssSelector);
    if (element.empty()) return std::string();
    return stringValue(call("GET", "/session/" + mSession + "/element/" + element + "/text"), "value");
}

std::string WebDriver::textStartingWith(const std::string& cssSelector, const std::string& start) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string shown = text(cssSelector);
    while (shown.rfind(start, 0) != 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shown = text(cssSelector);
    }
    return shown;
}

}  // namespace TestSupport
