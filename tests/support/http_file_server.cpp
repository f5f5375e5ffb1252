// tests/support/http_file_server.cpp
#include "tests/support/http_file_server.h"

#include <algorithm>
#include <cstdlib>

namespace TestSupport {

namespace {

// Answers HTTP requests from an in-memory table of files, bending the reply to the fault in force.
// The server member runs serve on a thread for each connection: it reads a request up to the blank
// line, records it, copies the fault, count and file pointer under mLock, then builds and sends
// the reply without the lock. A test changes and reads the same state through addFile, setFault
// and requests.
long long rangeOf(const std::string& text) {
    // The leading line break ties the match to the start of a header line, and atoll stops at the
    // dash, so "Range: bytes=500-" gives 500.
    for (const char* field : {"\r\nRange:byte=", "\r\nRange:bytes=", "\r\nRange: bytes="}) {
        const std::size_t at = text.find(field);
        if (at != std::string::npos) return std::atoll(text.c_str() + at + std::char_traits<char>::length(field));
    }
    return -1;
}

}  // namespace

// mServer may run serve before this constructor returns; the other members are ready by then
// because it is declared last.
HttpFileServer::HttpFileServer() : mServer([this](LoopbackConnection& c) { serve(c); }) {}

HttpFileServer::~HttpFileServer() { mServer.stop(); }

std::string HttpFileServer::url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/" + name;
}

void HttpFileServer::addFile(const std::string& name, std::string bytes) {
    std::lock_guard<std::mutex> guard(mLock);
    mFiles["/" + name] = std::make_shared<const std::string>(std::move(bytes));
}

void HttpFileServer::setFault(Fault fault, long long count) {
    std::lock_guard<std::mutex> guard(mLock);
    mFault = fault;
    mCount = count;
}

std::vector<HttpFileServer::Request> HttpFileServer::requests() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mRequests;
}

void HttpFileServer::serve(LoopbackConnection& connection) {
    Request request;
    // A connection that ends before its blank line gets no reply and no record.
    if (!connection.readUntil("\r\n\r\n", &request.text)) return;
    const std::size_t space = request.text.find(' ');
    const std::size_t second = request.text.find(' ', space + 1);
    // "GET /a.bin HTTP/1.1" has its spaces at 3 and 10, so the path is the 6 characters from 4,
    // with the slash that the keys of mFiles also carry.
    if (space != std::string::npos && second != std::string::npos)
        request.path = request.text.substr(space + 1, second - space - 1);
    request.range = rangeOf(request.text);

    Fault fault;
    long long count;
    std::shared_ptr<const std::string> file;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Recorded before anything is sent, so a client that has its reply finds its request in
        // requests().
        mRequests.push_back(request);
        fault = mFault;
        count = mCount;
        auto found = mFiles.find(request.path);
        if (found != mFiles.end()) file = found->second;
    }

    std::string status = "200 OK";
    std::string body;
    std::string extra;
    const long long size = file ? static_cast<long long>(file->size()) : 0;
    // A missing file gives 404 even under kStatus.
    if (!file) {
        status = "404 Not Found";
        body = "<html>no such file</html>";
    } else if (fault == Fault::kStatus) {
        status = std::to_string(count) + (count == 404 ? " Not Found" : " Internal Server Error");
        body = "<html>error page</html>";
    } else if (request.range > 0 && fault != Fault::kIgnoreRange) {
        if (request.range > size) {
            status = "416 Range Not Satisfiable";
            body = "<html>bad range</html>";
        } else {
            status = "206 Partial Content";
            body = file->substr(static_cast<std::size_t>(request.range));
            // For a file of 10 bytes and range 4, the body is 6 bytes and the field reads "bytes
            // 4-9/10".
            extra = "Content-Range: bytes " + std::to_string(request.range) + "-" + std::to_string(size - 1) + "/" +
                    std::to_string(size) + "\r\n";
        }
    }
    // The whole file goes out from where it is kept: no copy of a large one.
    const bool whole = file && status == "200 OK";
    const std::string& out = whole ? *file : body;

    const std::string lengthName = fault == Fault::kLowerCaseLength ? "content-length" : "Content-Length";
    // The length announced is that of the full body under each fault; the cut, short and long
    // replies work by sending a different amount.
    const std::string header = "HTTP/1.1 " + status + "\r\nServer: loopback\r\n" + extra + lengthName + ": " +
                               std::to_string(out.size()) + "\r\nContent-Type: application/octet-stream\r\n\r\n";
    const std::size_t bodyBytes = static_cast<std::size_t>(std::max(0LL, count));
    switch (fault) {
        case Fault::kCutAfter:
            connection.write(header + out.substr(0, bodyBytes));
            return;
        case Fault::kShortBody:
            // The min keeps the unsigned subtraction from wrapping: of 10 bytes, count 3 sends 7
            // and count 12 sends none.
            connection.write(header + out.substr(0, out.size() - std::min(out.size(), bodyBytes)));
            return;
        case Fault::kLongBody:
            connection.write(header + out + std::string(bodyBytes, 'X'));
            break;
        case Fault::kSplitHeader: {
            const std::size_t at = std::min(bodyBytes, header.size());
            if (!connection.write(header.substr(0, at)) || !connection.pause(3)) return;
            connection.write(header.substr(at) + out);
            break;
        }
        case Fault::kCutReplyAt:
            connection.write((header + out).substr(0, bodyBytes));
            return;
        case Fault::kTrickle: {
            if (!connection.write(header)) return;
            // At least one byte per piece, or the loop would not advance.
            const std::size_t piece = std::max<std::size_t>(bodyBytes, 1);
            for (std::size_t at = 0; at < out.size(); at += piece) {
                if (!connection.write(out.substr(at, piece)) || !connection.pause(1)) return;
            }
            break;
        }
        case Fault::kStall:
            connection.write(header + out.substr(0, bodyBytes));
            // pause turns false only when the server stops, so the client waits on an open
            // connection until then.
            while (connection.pause(50)) {
            }
            return;
        default:
            if (connection.write(header)) connection.write(out);
            break;
    }
    // Keep the connection until the client is done with it.
    connection.waitForClose(5000);
}

}  // namespace TestSupport
