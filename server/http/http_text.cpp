// server/http/http_text.cpp
#include "server/http/http_text.h"

#include <strings.h>
#include <zlib.h>

#include <cstring>

namespace DevServer {

namespace {

int percentValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decoded(const std::string& text, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < to && percentValue(text[i + 1]) >= 0 && percentValue(text[i + 2]) >= 0) {
            out += static_cast<char>(percentValue(text[i + 1]) * 16 + percentValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Empty lines before a request line are passed over, as a server should
// (a client may end its previous body with an extra CRLF).
std::size_t leadingEmptyLines(const char* bytes, std::size_t size) {
    std::size_t at = 0;
    for (;;) {
        if (at < size && bytes[at] == '\n') ++at;
        else if (at + 1 < size && bytes[at] == '\r' && bytes[at + 1] == '\n') at += 2;
        else return at;
    }
}

}  // namespace

std::size_t headEnd(const char* bytes, std::size_t size) {
    // A head whose lines end with a LF alone is found ended too: it is
    // refused at once rather than awaited.
    for (std::size_t i = leadingEmptyLines(bytes, size); i + 1 < size; ++i) {
        if (bytes[i] != '\n') continue;
        if (bytes[i + 1] == '\n') return i + 2;
        if (bytes[i + 1] == '\r' && i + 2 < size && bytes[i + 2] == '\n') return i + 3;
    }
    return 0;
}

std::size_t requestLineBytes(const char* bytes, std::size_t size) {
    const std::size_t from = leadingEmptyLines(bytes, size);
    const void* end = std::memchr(bytes + from, '\n', size - from);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - bytes) + 1 - from : 0;
}

std::string requestLineFault(const char* bytes, std::size_t size) {
    const std::size_t lineBytes = requestLineBytes(bytes, size);
    if (lineBytes == 0) return std::string();
    const char* line = bytes + leadingEmptyLines(bytes, size);
    size = lineBytes;
    if (size < 2 || line[size - 2] != '\r') return "a line ended by a LF alone";
    const std::size_t text = size - 2;
    for (std::size_t i = 0; i < text; ++i)
        if (isFieldControl(line[i], false)) return "a control character in its request line";
    const char* a = static_cast<const char*>(std::memchr(line, ' ', text));
    const char* b = a ? static_cast<const char*>(std::memchr(a + 1, ' ', static_cast<std::size_t>(line + text - a - 1)))
                      : nullptr;
    if (!a || a == line || !b || b == a + 1) return "a request line without a method, a target and a version";
    // "HTTP/" DIGIT "." DIGIT, nothing after it.
    const std::string version(b + 1, line + text);
    if (version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 || version[5] < '0' || version[5] > '9' ||
        version[6] != '.' || version[7] < '0' || version[7] > '9')
        return "a request line without a method, a target and a version";
    return targetFault(std::string(a + 1, b));
}

std::string targetFault(const std::string& target) {
    // A path, a whole address or "*": anything else names no route, and
    // one reader could take it for a path another does not.
    if (target == "*" || (!target.empty() && target[0] == '/') || strncasecmp(target.c_str(), "http://", 7) == 0 ||
        strncasecmp(target.c_str(), "https://", 8) == 0)
        return std::string();
    return "a target that is no path";
}

bool parseHead(const char* bytes, std::size_t size, HttpRequest* request, std::string* fault) {
    std::string unused;
    std::string& why = fault ? *fault : unused;
    const char* at = bytes + leadingEmptyLines(bytes, size);
    const char* end = bytes + size;
    bool first = true;
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!lineEnd) {
            why = "a head not ended";
            return false;
        }
        // Lines end with CRLF only: a LF alone is read as a line end by
        // some and not by others, and what one takes for two requests
        // another takes for one.
        if (lineEnd == at || lineEnd[-1] != '\r') {
            why = "a line ended by a LF alone";
            return false;
        }
        const char* textEnd = lineEnd - 1;
        if (textEnd == at) break;  // the empty line
        const std::string line(at, textEnd);
        if (first) {
            why = requestLineFault(bytes, size);
            if (!why.empty()) return false;
            const std::size_t a = line.find(' ');
            const std::size_t b = line.find(' ', a + 1);
            request->method = line.substr(0, a);
            const std::string target = line.substr(a + 1, b - a - 1);
            request->path = targetPath(target);
            request->version = line.substr(b + 1);
            first = false;
        } else {
            const std::size_t colon = line.find(':');
            if (colon == 0 || colon == std::string::npos) {
                why = "a field without a name and a colon";
                return false;
            }
            // A blank before the colon makes two readings of one name.
            if (line.find_first_of(" \t") < colon) {
                why = "a field name with a blank or a control character";
                return false;
            }
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (isFieldControl(line[i], i > colon)) {
                    why = i < colon ? "a field name with a blank or a control character" : "a control character in a field";
                    return false;
                }
            }
            // A value's blanks before it are passed over, those after it
            // kept, as the server library reads it: both judge one text.
            const char* value = line.data() + colon + 1;
            const char* valueEnd = line.data() + line.size();
            while (value < valueEnd && (*value == ' ' || *value == '\t')) ++value;
            request->headers.emplace_back(line.substr(0, colon), std::string(value, valueEnd));
        }
        at = lineEnd + 1;
    }
    if (first) why = "no request line";
    return !first;
}

std::string readHeadFault(const HttpRequest& request, const std::string& target, std::size_t headBytes) {
    for (const std::string* part : {&request.method, &target, &request.version})
        for (char c : *part)
            if (isFieldControl(c, false)) return "a control character in its request line";
    const std::string targetWrong = targetFault(target);
    if (!targetWrong.empty()) return targetWrong;
    // Its line and each field with CRLF and no blanks but the line's two.
    std::size_t least = request.method.size() + 1 + target.size() + 1 + request.version.size() + 2 + 2;
    for (const auto& field : request.headers) {
        for (char c : field.first)
            if (isFieldControl(c, false) || c == ' ') return "a field name with a blank or a control character";
        for (char c : field.second)
            if (isFieldControl(c, true)) return "a control character in a field";
        least += field.first.size() + 1 + field.second.size() + 2;
    }
    if (headBytes < least) return "a line ended by a LF alone";
    return std::string();
}

bool isFieldControl(char c, bool inValue) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u == '\t') return !inValue;
    return u < 0x20 || u == 0x7f;
}

std::string targetPath(const std::string& target) {
    std::size_t from = 0;
    const bool http = strncasecmp(target.c_str(), "http://", 7) == 0;
    if (http || strncasecmp(target.c_str(), "https://", 8) == 0) {
        // The authority ends at the path, the query or the target's end.
        from = target.find_first_of("/?", http ? 7 : 8);
        if (from == std::string::npos || target[from] == '?') return "/";
    }
    const std::size_t query = target.find('?', from);
    const std::size_t to = query == std::string::npos ? target.size() : query;
    std::string path;
    for (std::size_t i = from; i < to; ++i) {
        if (target[i] == '%' && i + 2 < to && percentValue(target[i + 1]) >= 0 && percentValue(target[i + 2]) >= 0) {
            path += static_cast<char>(percentValue(target[i + 1]) * 16 + percentValue(target[i + 2]));
            i += 2;
        } else {
            path += target[i];
        }
    }
    return path;
}

std::string targetQuery(const std::string& target) {
    const std::size_t query = target.find('?');
    return query == std::string::npos ? std::string() : target.substr(query + 1);
}

void parseUrlEncoded(const std::string& text, std::multimap<std::string, std::string>* into) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('&', at);
        if (end == std::string::npos) end = text.size();
        const std::size_t eq = text.find('=', at);
        if (end > at) {
            if (eq != std::string::npos && eq < end) into->emplace(decoded(text, at, eq), decoded(text, eq + 1, end));
            else into->emplace(decoded(text, at, end), std::string());
        }
        at = end + 1;
    }
}

bool gzipped(const std::string& in, std::string* out) {
    z_stream z{};
    // 31: a gzip wrapper, a 15-bit window.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out->resize(deflateBound(&z, in.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&(*out)[0]);
    z.avail_out = static_cast<uInt>(out->size());
    const int status = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END;
}

}  // namespace DevServer
