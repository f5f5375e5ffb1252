// A request's head as the front reads it from a socket before the server
// library takes the connection: where it ends, its line and fields, and
// what its body may be. Every prefix of a head is read as the bytes that
// have come so far.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/http/front.h"
#include "server/http/http_text.h"
#include "server/http/request_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::size_t end = DevServer::headEnd(bytes, size);
    if (end > size) std::abort();
    if (end == 0) return 0;
    DevServer::HttpRequest request;
    if (!DevServer::parseHead(bytes, end, &request)) return 0;
    if (request.method.empty() || request.path.empty()) std::abort();
    const DevServer::HeadVerdict verdict = DevServer::judgeHead(request, end, end);
    if (verdict.status != 0 && verdict.reason.empty()) std::abort();
    if (verdict.status == 0 && verdict.length > DevServer::bodyLimitOf(request.path)) std::abort();
    if (size - end >= DevServer::kCommandBytes) {
        const std::size_t limit = DevServer::gameBodyLimit(bytes + end);
        if (limit != DevServer::kMaxGameRequestBytes && limit != DevServer::kMaxImportRequestBytes) std::abort();
        const DevServer::HeadVerdict body = DevServer::judgeLongBody(verdict.length, bytes + end);
        if ((body.status != 0) != (verdict.length > limit)) std::abort();
    }
    std::multimap<std::string, std::string> params;
    DevServer::parseUrlEncoded(std::string(bytes + end, size - end), &params);
    return 0;
}
