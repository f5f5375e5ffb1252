// server/http/http_text.cpp
#include "server/http/http_text.h"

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

std::string trimmed(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t')) --to;
    return std::string(from, to);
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
    // Lines end with CRLF; a bare LF is taken too, as the library takes it.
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

bool parseHead(const char* bytes, std::size_t size, HttpRequest* request) {
    const char* at = bytes + leadingEmptyLines(bytes, size);
    const char* end = bytes + size;
    bool first = true;
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!lineEnd) lineEnd = end;
        const char* textEnd = lineEnd > at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (textEnd == at) break;  // the empty line
        const std::string line(at, textEnd);
        if (first) {
            const std::size_t a = line.find(' ');
            const std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
            if (a == 0 || b == std::string::npos || b == a + 1 || b + 1 >= line.size()) return false;
            request->method = line.substr(0, a);
            const std::string target = line.substr(a + 1, b - a - 1);
            request->path = target.substr(0, target.find('?'));
            request->version = line.substr(b + 1);
            first = false;
        } else {
            const std::size_t colon = line.find(':');
            if (colon == 0 || colon == std::string::npos) return false;
            // A value's blanks before it are passed over, those after it
            // kept, as the server library reads it: both judge one text.
            const char* value = line.data() + colon + 1;
            const char* valueEnd = line.data() + line.size();
            while (value < valueEnd && (*value == ' ' || *value == '\t')) ++value;
            request->headers.emplace_back(trimmed(line.data(), line.data() + colon), std::string(value, valueEnd));
        }
        at = lineEnd + 1;
    }
    return !first;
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
