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

// What is wrong with the request line that starts `bytes` (empty lines
// before it apart), once it has ended: a LF without its CR, a control
// character, no "METHOD TARGET HTTP/x.y" (a line of HTTP/0.9 has no
// version), a target that is no path (targetFault); "" while it has not ended or when nothing is.
std::string requestLineFault(const char* bytes, std::size_t size);
// What is wrong with a request's target ("" when nothing): it is none of a
// path ("/a?q"), a whole address ("http://host/a") or "*".
std::string targetFault(const std::string& target);

// The request line's method, target and version and the header fields of
// a whole head (as headEnd found it) into `request`; false when it is no
// request head, with why in `fault`: a faulty request line, a line ended by
// a LF alone, a field without a name and colon, a control character (HTAB
// apart) in a field's name or value. The path is targetPath's.
bool parseHead(const char* bytes, std::size_t size, HttpRequest* request, std::string* fault = nullptr);

// The path a request's target names, the one reading of it for every
// route: an origin-form target ("/a/b?q") up to its query, an absolute-form
// one ("http://host:port/a/b?q", the scheme in any case) likewise behind
// its authority ("/" when it names no path), percent-decoded as the server
// library decodes it; any other form as sent.
std::string targetPath(const std::string& target);
// The target's query, behind its '?'; "" without one.
std::string targetQuery(const std::string& target);

// What is wrong with a head as the server library read it (a later request
// on a kept connection): `request`'s method, version and fields, `target`
// as sent, `headBytes` the head's size as received. A control character in
// its line or a field, a blank in a field's name, or fewer bytes than its
// lines take with CRLF ends (a LF alone ended some). The library tells
// neither a value's blanks before it nor what follows a NUL in a value, so
// a LF alone that those outweigh goes unseen. "" when nothing is seen.
std::string readHeadFault(const HttpRequest& request, const std::string& target, std::size_t headBytes);

// Whether `c` is a control character a field's name or value may not hold
// (a value may hold HTAB).
bool isFieldControl(char c, bool inValue);

// A form's or a query's "a=b&c=d", percent- and plus-decoded.
void parseUrlEncoded(const std::string& text, std::multimap<std::string, std::string>* into);

// `in` gzip-coded into `out`; false when zlib could not.
bool gzipped(const std::string& in, std::string* out);

}  // namespace DevServer
