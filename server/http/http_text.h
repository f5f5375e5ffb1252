// server/http/http_text.h
// The texts of HTTP the front reads and writes itself: a request's head as
// it waits whole in a socket before the server library takes it, the
// query's and a form's "a=b&c=d", and a reply's gzip coding. No state: any
// thread.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "server/http/http_message.h"

namespace DevServer {

// Where the head in `bytes` ends (the offset past its empty line); 0 while
// it has not ended.
std::size_t headEnd(const char* bytes, std::size_t size);

// The bytes of a head's request line, its line end included (empty lines
// before it apart); 0 while its line has not ended within `size`.
std::size_t requestLineBytes(const char* bytes, std::size_t size);

// The request line's method, target and version and the header fields of
// a whole head (as headEnd found it) into `request`; false when it is no
// request head (a line without "METHOD TARGET VERSION", a field without a
// name and colon). The path is the target without its query.
bool parseHead(const char* bytes, std::size_t size, HttpRequest* request);

// A form's or a query's "a=b&c=d", percent- and plus-decoded.
void parseUrlEncoded(const std::string& text, std::multimap<std::string, std::string>* into);

// `in` gzip-coded into `out`; false when zlib could not.
bool gzipped(const std::string& in, std::string* out);

}  // namespace DevServer
