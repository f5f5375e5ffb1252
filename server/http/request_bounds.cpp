// server/http/request_bounds.cpp
#include "server/http/request_bounds.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "protocol/account_pages.h"

namespace DevServer {

namespace {

// The methods whose body the library reads: with a Content-Length that
// many bytes, without one until the connection ends.
bool carriesBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

// Whether `path` is the page `linkPath` leads to (the link's query apart).
bool isPage(const std::string& path, const char* linkPath) {
    const std::string link = linkPath;
    return link.compare(0, path.size(), path) == 0 && (link.size() == path.size() || link[path.size()] == '?');
}

// The value of a Content-Length field: decimal digits only; a value past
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

// The refusal as the reply, after which the library closes the connection:
// it ends a connection whose reply's content provider gives up, and only
// after the whole reply has been written.
void refuse(httplib::Response& res, const BodyRefusal& refusal) {
    res.status = refusal.status;
    res.set_header("Connection", "close");
    auto text = std::make_shared<std::string>(refusal.reason + "\n");
    res.set_content_provider(text->size(), "text/plain; charset=utf-8",
                             [text](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 sink.write(text->data(), text->size());
                                 return false;
                             });
}

}  // namespace

std::size_t bodyLimitOf(const std::string& path) {
    if (isPage(path, Korrin::kRegisterPagePath) || isPage(path, Korrin::kPayPagePath) ||
        isPage(path, Korrin::kLostPasswordPagePath))
        return kMaxPageFormBytes;
    return kMaxGameRequestBytes;
}

BodyRefusal refuseBody(const httplib::Request& request, std::size_t limit) {
    // The library would read chunks (or any other coding) whatever their sum.
    if (request.has_header("Transfer-Encoding")) return {411, "a body without a Content-Length is not read"};
    const std::size_t fields = request.get_header_value_count("Content-Length");
    if (fields == 0) {
        if (carriesBody(request.method)) return {411, "a body without a Content-Length is not read"};
        return {};
    }
    uint64_t length = 0;
    for (std::size_t i = 0; i < fields; ++i) {
        uint64_t value = 0;
        if (!parseLength(request.get_header_value("Content-Length", i), &value) || (i > 0 && value != length))
            return {400, "bad Content-Length"};
        length = value;
    }
    if (length > limit)
        return {413, "a body of " + std::to_string(length) + " bytes is longer than the " + std::to_string(limit) +
                         " bytes taken"};
    return {};
}

void boundRequestBodies(httplib::Server& http, std::function<void(const std::string&)> log) {
    auto check = [log](const httplib::Request& req, httplib::Response& res) {
        const BodyRefusal refusal = refuseBody(req, bodyLimitOf(req.path));
        if (refusal.status == 0) return false;
        if (log) log("refused a request from " + req.remote_addr + ": " + refusal.reason);
        refuse(res, refusal);
        return true;
    };
    // A client that waits for "100 Continue" is refused before it sends the
    // body; the others after their head.
    http.set_expect_100_continue_handler([check](const httplib::Request& req, httplib::Response& res) {
        return check(req, res) ? res.status : 100;
    });
    http.set_pre_routing_handler([check](const httplib::Request& req, httplib::Response& res) {
        return check(req, res) ? httplib::Server::HandlerResponse::Handled
                               : httplib::Server::HandlerResponse::Unhandled;
    });
}

}  // namespace DevServer
