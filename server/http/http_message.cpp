// server/http/http_message.cpp
#include "server/http/http_message.h"

#include <strings.h>

namespace DevServer {

namespace {

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

std::string HttpRequest::header(const std::string& name) const { return headerAt(name, 0); }

std::string HttpRequest::headerAt(const std::string& name, std::size_t index) const {
    // The && makes index drop only at a matching name: for index 1, the first match sees 1 and
    // leaves 0, the second sees 0 and returns.
    for (const auto& h : headers)
        if (sameName(h.first, name) && index-- == 0) return h.second;
    return std::string();
}

std::size_t HttpRequest::headerCount(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& h : headers) n += sameName(h.first, name) ? 1 : 0;
    return n;
}

std::string HttpRequest::param(const std::string& name) const {
    // Case matters here, unlike in field names. Of a repeated parameter, find may give any one
    // value; an absent one reads like an empty one.
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

}  // namespace DevServer
