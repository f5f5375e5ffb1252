// server/http/request_bounds.cpp
#include "server/http/request_bounds.h"

#include <strings.h>

#include <cstdint>
#include <limits>

#include "protocol/account_pages.h"
#include "protocol/commands.h"

namespace DevServer {

namespace {

// The methods that carry a body: with a Content-Length that many bytes,
// without one until the connection ends.
bool carriesBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

// Whether `path` is the page `linkPath` leads to (the link's query apart).
bool isPage(const std::string& path, const char* linkPath) {
    const std::string link = linkPath;
    return link.compare(0, path.size(), path) == 0 && (link.size() == path.size() || link[path.size()] == '?');
}

// The value of a Content-Length field: decimal digits only (blanks after
// them too are refused, as the server library refuses them); a value past
// the largest number held is that number, refused as too long all the same.
bool parseLength(const std::string& text, uint64_t* length) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        value = value > (std::numeric_limits<uint64_t>::max() - digit) / 10 ? std::numeric_limits<uint64_t>::max()
                                                                              : value * 10 + digit;
    }
    *length = value;
    return true;
}

bool isFormPage(const std::string& path) {
    return isPage(path, Korrin::kRegisterPagePath) || isPage(path, Korrin::kPayPagePath) ||
           isPage(path, Korrin::kLostPasswordPagePath);
}

}  // namespace

std::size_t bodyLimitOf(const std::string& path) {
    return isFormPage(path) ? kMaxPageFormBytes : kMaxImportRequestBytes;
}

bool bodyNeedsCommand(const std::string& path, std::size_t length) {
    return !isFormPage(path) && length > kMaxGameRequestBytes;
}

std::size_t gameBodyLimit(const char* first) {
    const uint32_t command = (static_cast<uint32_t>(static_cast<unsigned char>(first[4])) << 24) |
                             (static_cast<uint32_t>(static_cast<unsigned char>(first[5])) << 16) |
                             (static_cast<uint32_t>(static_cast<unsigned char>(first[6])) << 8) |
                             static_cast<uint32_t>(static_cast<unsigned char>(first[7]));
    switch (command) {
    case kCmdFriendImporting:
    case kCmdAddMultiFriends:
    case kCmdEMailInvitation:
        return kMaxImportRequestBytes;
    default:
        return kMaxGameRequestBytes;
    }
}

HeadVerdict judgeHead(const HttpRequest& head, std::size_t lineBytes, std::size_t headBytes) {
    if (lineBytes > kMaxHeadBytes) return {414, lineTooLong()};
    if (headBytes > kMaxHeadBytes) return {431, headTooLong()};
    if (head.headers.size() > kMaxHeadFields)
        return {431, "a head of more than " + std::to_string(kMaxHeadFields) + " fields"};
    HeadVerdict verdict;
    const std::size_t expectations = head.headerCount("Expect");
    if (expectations > 1 || (expectations == 1 && strcasecmp(head.header("Expect").c_str(), "100-continue") != 0))
        return {417, "an expectation other than 100-continue"};
    verdict.expectsContinue = expectations == 1 && head.version == "HTTP/1.1";
    // Chunks (or any other coding) would be read whatever their sum.
    if (head.hasHeader("Transfer-Encoding")) return {411, "a body without a Content-Length is not read"};
    const std::size_t fields = head.headerCount("Content-Length");
    if (fields == 0) {
        if (carriesBody(head.method)) return {411, "a body without a Content-Length is not read"};
        return verdict;
    }
    uint64_t length = 0;
    for (std::size_t i = 0; i < fields; ++i) {
        uint64_t value = 0;
        if (!parseLength(head.headerAt("Content-Length", i), &value) || (i > 0 && value != length))
            return {400, "bad Content-Length"};
        length = value;
    }
    if (length == std::numeric_limits<uint64_t>::max()) return {413, "a Content-Length past any number"};
    const std::size_t limit = bodyLimitOf(head.path);
    if (length > limit)
        return {413, "a body of " + std::to_string(length) + " bytes is longer than the " + std::to_string(limit) +
                         " bytes taken"};
    verdict.length = length;
    return verdict;
}

HeadVerdict judgeLongBody(uint64_t length, const char* first) {
    const std::size_t limit = gameBodyLimit(first);
    if (length <= limit) return {};
    return {413, "a body of " + std::to_string(length) + " bytes is longer than the " + std::to_string(limit) +
                     " bytes its command takes"};
}

std::string lineTooLong() { return "a request line longer than " + std::to_string(kMaxHeadBytes) + " bytes"; }
std::string headTooLong() { return "a head longer than " + std::to_string(kMaxHeadBytes) + " bytes"; }
std::string headNotUnderstood() { return "a head not understood"; }

}  // namespace DevServer
