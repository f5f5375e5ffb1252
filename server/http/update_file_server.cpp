// server/http/update_file_server.cpp
#include "server/http/update_file_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace DevServer {

namespace {

// The N of a "Range:" line's "byte=N-" or "bytes=N-"; 0 without one.
std::size_t rangeStart(const std::string& head) {
    // Walks the head line by line, from the first line break on, so the request line itself is not
    // looked at. After the step past "\r\n", `at` is at most head.size(), so the subtraction below
    // cannot wrap.
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (head.size() - at < 6) break;
        std::string name = head.substr(at, 6);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != "range:") continue;
        const std::size_t eq = head.find('=', at);
        const std::size_t end = head.find("\r\n", at);
        // An "=" found past the end of this line belongs to a later header, so the Range line
        // counts as having no start.
        if (eq == std::string::npos || eq > end) return 0;
        // strtoull stops at the first character that is no digit: "Range: bytes=400-" gives 400,
        // and the part after the dash is not read.
        return static_cast<std::size_t>(std::strtoull(head.c_str() + eq + 1, nullptr, 10));
    }
    return 0;
}

// send() may take only part of the bytes, so it is called again from where it stopped.
// MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE would
// by default end the process.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

UpdateFileServer::UpdateFileServer(std::string directory, Log log, const std::string& listenAddress)
    : mDirectory(std::move(directory)), mLog(std::move(log)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // inet_pton takes dotted numbers only, so a host name ends here. Each early return leaves
    // mPort at 0 and no thread started.
    if (::inet_pton(AF_INET, listenAddress.c_str(), &address.sin_addr) != 1) return;
    mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListener < 0) return;
    socklen_t size = sizeof address;
    // sin_port is still 0, which lets the system choose a free port; getsockname then reads back
    // which one it was.
    if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(mListener, 16) != 0 ||
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(mListener);
        mListener = -1;
        return;
    }
    mPort = ntohs(address.sin_port);
    // Started last, since the loop reads mListener without a lock.
    mAccepting = std::thread([this] { acceptLoop(); });
}

UpdateFileServer::~UpdateFileServer() { stop(); }

void UpdateFileServer::stop() {
    // Only the first call does the work, so the destructor may follow an explicit stop().
    if (mStopping.exchange(true)) return;
    // The shutdown wakes the thread blocked in accept4, which then sees mStopping. The descriptor
    // is closed only after the join: closed earlier, its number could be given to another file
    // while the loop still uses it.
    if (mListener >= 0) ::shutdown(mListener, SHUT_RDWR);
    if (mAccepting.joinable()) mAccepting.join();
    if (mListener >= 0) ::close(mListener);
    mListener = -1;
}

void UpdateFileServer::acceptLoop() {
    while (!mStopping) {
        const int fd = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (mStopping) return;
            continue;
        }
        std::thread([this, fd] {
            serve(fd);
            ::close(fd);
        }).detach();
    }
}

void UpdateFileServer::serve(int fd) const {
    std::string head;
    char buffer[1024];
    // Reading ends at the blank line after the headers, or once 16384 bytes have come without one;
    // the reply is then made from what is there. A peer that closes before either gets no reply.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    sendAll(fd, reply(head));
}

std::string UpdateFileServer::reply(const std::string& head) const {
    const std::string firstLine = head.substr(0, head.find("\r\n"));
    const std::string prefix = "GET /update/";
    std::string name;
    // "GET /update/a.bin HTTP/1.1" gives "a.bin". Another method or path leaves the name empty,
    // which ends in the 404 below.
    if (firstLine.compare(0, prefix.size(), prefix) == 0)
        name = firstLine.substr(prefix.size(), firstLine.find(' ', prefix.size()) - prefix.size());
    std::string bytes;
    const std::size_t from = rangeStart(head);
    bool found = false;
    // Only plain names of the folder: no way out of it.
    if (!name.empty() && name[0] != '.' && name.find('/') == std::string::npos) {
        std::ifstream in(mDirectory + "/" + name, std::ios::binary);
        if (in) {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // A start beyond the end is answered as not found: 1001 in a file of 1000 bytes gives
            // a 404.
            found = from <= bytes.size();
        }
    }
    if (!found) {
        mLog("GET /update/" + name + ": not found");
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    // The full size is kept before the front is cut off, as Content-Range needs both. From byte
    // 400 of 1000, 600 bytes are sent as "bytes 400-999/1000".
    const std::size_t total = bytes.size();
    bytes.erase(0, from);
    mLog("GET /update/" + name + " from byte " + std::to_string(from) + ": " + std::to_string(bytes.size()) + " bytes");
    std::string status = from > 0 ? "206 Partial Content" : "200 OK";
    std::string text = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                       std::to_string(bytes.size()) + "\r\n";
    if (from > 0)
        text += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(total - 1) + "/" +
                std::to_string(total) + "\r\n";
    return text + "Connection: close\r\n\r\n" + bytes;
}

}  // namespace DevServer
