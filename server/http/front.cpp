// server/http/front.cpp
#include "server/http/front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <microhttpd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "server/protocol/request_reader.h"

namespace DevServer {

namespace {

using Connection = ConnectionTable::Connection;
using Overdue = ConnectionTable::Overdue;

// The library has refused a request line on this thread (its own log says
// so), the connection not yet closed.
thread_local bool tLineRefused = false;
// What the library last said on this thread of a head it refuses.
thread_local std::string tLibrarySaid;

constexpr auto kSweepEvery = std::chrono::milliseconds(250);
// Longest part of a requested file name that reaches the log.
constexpr std::size_t kLoggedNameBytes = 64;
// Pieces of a chunked reply: several chunks for a reply of a few KiB.
constexpr std::size_t kChunkBytes = 1000;

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

const char* statusText(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// A short reply written straight to a connection the library is reading
// (it writes nothing meanwhile), then the connection ended: the library
// sees its end and lets it go.
void answerAndEnd(int fd, int status, const std::string& reason) {
    const std::string body = reason + "\n";
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) +
                              "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_RDWR);
}

std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        // An IPv4 peer of a socket of both kinds is named as IPv4.
        if (IN6_IS_ADDR_V4MAPPED(&a)) inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
        else inet_ntop(AF_INET6, &a, text, sizeof text);
    }
    return text;
}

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

}  // namespace

uint64_t rangeStart(const std::string& value) {
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos) return 0;
    return std::strtoull(value.c_str() + eq + 1, nullptr, 10);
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

std::string HttpRequest::header(const std::string& name) const { return headerAt(name, 0); }

std::string HttpRequest::headerAt(const std::string& name, std::size_t index) const {
    for (const auto& h : headers)
        if (sameName(h.first, name.c_str()) && index-- == 0) return h.second;
    return std::string();
}

std::size_t HttpRequest::headerCount(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& h : headers) n += sameName(h.first, name.c_str()) ? 1 : 0;
    return n;
}

std::string HttpRequest::param(const std::string& name) const {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

namespace {

struct Route {
    std::string method;
    std::string path;
    HttpHandler handler;
};

// One request on its way, from its line to its reply's end.
struct RequestState {
    std::string rawUri;
    bool headSeen = false;
    bool refused = false;
    HttpRequest request;
};

// A chunked reply's bytes, handed over a piece at a time.
struct ChunkedBody {
    std::string bytes;
};

ssize_t readChunk(void* cls, uint64_t pos, char* buf, size_t max) {
    const auto* body = static_cast<const ChunkedBody*>(cls);
    if (pos >= body->bytes.size()) return MHD_CONTENT_READER_END_OF_STREAM;
    const std::size_t n = std::min({max, kChunkBytes, body->bytes.size() - static_cast<std::size_t>(pos)});
    std::memcpy(buf, body->bytes.data() + pos, n);
    return static_cast<ssize_t>(n);
}

void freeChunks(void* cls) { delete static_cast<ChunkedBody*>(cls); }

}  // namespace

struct Front::Impl {
    Front& front;
    std::vector<Route> routes;
    HttpHandler any;
    std::string filePrefix;
    std::string fileDirectory;
    std::thread acceptor;
    int wake = -1;
    int reserve = -1;  // a descriptor given up when none are left, to refuse
    std::atomic<bool> stopping{false};
    // Accepted and handed to the library, which has not yet said it took them.
    std::mutex pendingLock;
    std::unordered_map<int, std::shared_ptr<Connection>> pending;
    std::atomic<std::size_t> dropped{0};
    FrontClock::time_point lastDropNote{};

    explicit Impl(Front& f) : front(f) {}

    void log(const std::string& line) const {
        if (front.mSettings.log) front.mSettings.log(line);
    }
    ConnectionTable& table() { return front.mTable; }

    static Connection* connectionOf(MHD_Connection* c) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (!info || !info->socket_context) return nullptr;
        return static_cast<std::shared_ptr<Connection>*>(info->socket_context)->get();
    }

    void acceptLoop();
    void accepted(int fd, const sockaddr_storage& peer, socklen_t size);
    void sweep();

    static void notifyConnection(void* cls, MHD_Connection* c, void** context, MHD_ConnectionNotificationCode code);
    static void* uriLogged(void* cls, const char* uri, MHD_Connection* c);
    static void completed(void* cls, MHD_Connection* c, void** context, MHD_RequestTerminationCode code);
    static MHD_Result access(void* cls, MHD_Connection* c, const char* url, const char* method, const char* version,
                             const char* upload, size_t* uploadSize, void** context);
    static void libraryLog(void* cls, const char* format, va_list ap);

    MHD_Result refuse(MHD_Connection* c, RequestState& r, int status, const std::string& reason);
    MHD_Result answer(MHD_Connection* c, Connection& conn, RequestState& r);
    void dispatch(const HttpRequest& request, HttpResponse& response);
    void serveFile(const HttpRequest& request, HttpResponse& response);
};

Front::Front(FrontSettings settings)
    : mSettings(std::move(settings)), mTable(mSettings.limits), mImpl(std::make_unique<Impl>(*this)) {}

Front::~Front() {
    stop();
    if (mListener >= 0) ::close(mListener);
}

void Front::get(const std::string& path, HttpHandler handler) {
    mImpl->routes.push_back({"GET", path, std::move(handler)});
}
void Front::post(const std::string& path, HttpHandler handler) {
    mImpl->routes.push_back({"POST", path, std::move(handler)});
}
void Front::postAny(HttpHandler handler) { mImpl->any = std::move(handler); }
void Front::serveFiles(const std::string& prefix, const std::string& directory) {
    mImpl->filePrefix = prefix;
    mImpl->fileDirectory = directory;
}

int Front::bind(const std::string& address, int port) {
    sockaddr_storage where{};
    socklen_t size = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&where);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&where);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        size = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        size = sizeof *v6;
    } else {
        return -1;
    }
    const int fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // An address free again after a restart may be taken; never a port
    // another server listens on (no SO_REUSEPORT).
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Accepted connections inherit it: a reply's head and body leave at once,
    // not after the client's delayed acknowledgement (some 40 ms).
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (where.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
    // Players arriving together wait in a long queue rather than for the
    // client's connection retry.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&where), size) != 0 || ::listen(fd, 1024) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size) != 0) {
        ::close(fd);
        return -1;
    }
    if (mListener >= 0) ::close(mListener);
    mListener = fd;
    mPort = ntohs(where.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    return mPort;
}

bool Front::lengthenQueue(int connections) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (mListener < 0 || getsockopt(mListener, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
        return false;
    return ::listen(mListener, connections) == 0;
}

bool Front::start() {
    if (mDaemon || mListener < 0) return false;
    // A peer that goes while its reply is written must not end the process:
    // the write fails and the connection is let go.
    struct sigaction pipe {};
    if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    // Every connection held is a descriptor: the most the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const unsigned int workers = static_cast<unsigned int>(std::max<std::size_t>(1, mSettings.workers));
    // Connections made to close are counted by the library until it has
    // seen them end: room for them past the bound.
    const unsigned int libraryBound = static_cast<unsigned int>(mSettings.limits.connections + 256 * workers);
    // Its own idle timeout only backs ours (the sweep's), which come first.
    const ConnectionLimits& l = mSettings.limits;
    const auto longest = std::max({l.idle, l.head, l.request, std::chrono::milliseconds(std::chrono::seconds(30))});
    const unsigned int idleBackstop =
        static_cast<unsigned int>(std::chrono::duration_cast<std::chrono::seconds>(longest).count() + 30);
    mImpl->stopping = false;
    mImpl->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    mImpl->reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    mDaemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ITC | MHD_USE_ERROR_LOG, 0, nullptr,
        nullptr, &Impl::access, mImpl.get(), MHD_OPTION_THREAD_POOL_SIZE, workers, MHD_OPTION_CONNECTION_LIMIT,
        libraryBound, MHD_OPTION_CONNECTION_TIMEOUT, idleBackstop, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        static_cast<size_t>(mSettings.connectionMemory), MHD_OPTION_NOTIFY_CONNECTION, &Impl::notifyConnection,
        mImpl.get(), MHD_OPTION_NOTIFY_COMPLETED, &Impl::completed, mImpl.get(), MHD_OPTION_URI_LOG_CALLBACK,
        &Impl::uriLogged, mImpl.get(), MHD_OPTION_EXTERNAL_LOGGER, &Impl::libraryLog, mImpl.get(), MHD_OPTION_END);
    if (!mDaemon) {
        ::close(mImpl->wake);
        mImpl->wake = -1;
        return false;
    }
    mImpl->acceptor = std::thread([this] { mImpl->acceptLoop(); });
    return true;
}

void Front::stop() {
    if (!mDaemon) return;
    mImpl->stopping = true;
    const uint64_t one = 1;
    if (::write(mImpl->wake, &one, sizeof one) < 0) {
    }
    if (mImpl->acceptor.joinable()) mImpl->acceptor.join();
    MHD_stop_daemon(mDaemon);
    mDaemon = nullptr;
    ::close(mImpl->wake);
    mImpl->wake = -1;
    if (mImpl->reserve >= 0) ::close(mImpl->reserve);
    mImpl->reserve = -1;
    std::lock_guard<std::mutex> hold(mImpl->pendingLock);
    for (auto& p : mImpl->pending) mTable.forget(p.second->id);
    mImpl->pending.clear();
}

void Front::Impl::acceptLoop() {
    const int listener = front.mListener;
    auto nextSweep = FrontClock::now() + kSweepEvery;
    while (!stopping) {
        pollfd watched[2] = {{listener, POLLIN, 0}, {wake, POLLIN, 0}};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSweep - FrontClock::now());
        ::poll(watched, 2, static_cast<int>(std::max<int64_t>(0, wait.count())));
        if (stopping) break;
        // A burst is taken whole, a bounded number at a time between sweeps.
        for (int i = 0; i < 256 && (watched[0].revents & POLLIN); ++i) {
            sockaddr_storage peer{};
            socklen_t size = sizeof peer;
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                accepted(fd, peer, size);
                continue;
            }
            if ((errno == EMFILE || errno == ENFILE) && reserve >= 0) {
                // No descriptor left: the waiting connection is closed rather
                // than left to wake this loop again and again.
                ::close(reserve);
                const int refused = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (refused >= 0) ::close(refused);
                reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            }
            break;
        }
        if (FrontClock::now() >= nextSweep) {
            sweep();
            nextSweep = FrontClock::now() + kSweepEvery;
        }
    }
}

void Front::Impl::accepted(int fd, const sockaddr_storage& peer, socklen_t size) {
    const std::string address = addressText(reinterpret_cast<const sockaddr*>(&peer));
    // The address is taken here once and handed to every request of the
    // connection; one the system could not name is nobody's to serve.
    if (address.empty()) {
        ::close(fd);
        return;
    }
    sockaddr_storage mine{};
    socklen_t mineSize = sizeof mine;
    std::string local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &mineSize) == 0)
        local = addressText(reinterpret_cast<const sockaddr*>(&mine));
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ConnectionTable::Admission admission = table().admit(
        fd, address, local, FrontClock::now(), [](const Connection& slowest) { ::shutdown(slowest.fd, SHUT_RDWR); });
    if (admission.outcome == ConnectionTable::Admission::RefusedAddress) {
        // Logged before the peer hears of it.
        if (admission.firstRefusal)
            log("refused connections from " + address + ": it holds " + std::to_string(admission.placeHeld) +
                ", the most one address may");
        // Told in one short reply, so that a player behind a crowded
        // address sees why; what it sent is dropped unread, without
        // waiting for more, so that a reset does not overtake the reply.
        static const char kReply[] =
            "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "Content-Length: 38\r\n\r\ntoo many connections from one address\n";
        ::send(fd, kReply, sizeof kReply - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_WR);
        char discard[4096];
        for (int i = 0; i < 16 && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
        }
        ::close(fd);
        return;
    }
    dropped += admission.dropped;
    {
        std::lock_guard<std::mutex> hold(pendingLock);
        auto old = pending.find(fd);
        // One the library never took: its descriptor is this one now.
        if (old != pending.end()) table().forget(old->second->id);
        pending[fd] = admission.connection;
    }
    if (MHD_add_connection(front.mDaemon, fd, reinterpret_cast<const sockaddr*>(&peer), size) != MHD_YES) {
        // The library closed it.
        std::lock_guard<std::mutex> hold(pendingLock);
        auto found = pending.find(fd);
        if (found != pending.end() && found->second == admission.connection) pending.erase(found);
        table().forget(admission.connection->id);
    }
}

void Front::Impl::sweep() {
    const auto now = FrontClock::now();
    table().sweep(now, [this](const Connection& c, Overdue why) {
        const auto seconds = [](std::chrono::milliseconds ms) { return std::to_string((ms.count() + 500) / 1000); };
        const ConnectionLimits& limits = table().limits();
        switch (why) {
        case Overdue::Head:
        case Overdue::Request: {
            const std::string reason =
                why == Overdue::Head
                    ? "a head not sent whole within " + seconds(std::min(limits.head, limits.request)) + " s"
                    : "a request not sent whole within " + seconds(limits.request) + " s";
            answerAndEnd(c.fd, 408, reason);
            log("refused a request from " + c.address + ": " + reason);
            break;
        }
        case Overdue::Reply:
            log("closed a connection of " + c.address + ": its reply not taken whole within " +
                seconds(c.fileReply ? limits.fileReply : limits.reply) + " s");
            ::shutdown(c.fd, SHUT_RDWR);
            break;
        default:
            ::shutdown(c.fd, SHUT_RDWR);
            break;
        }
    });
    // Room made at the bound: one line now and then, however many go.
    const std::size_t count = dropped.load();
    if (count > 0 && now - lastDropNote >= std::chrono::seconds(10)) {
        dropped -= count;
        lastDropNote = now;
        log("closed " + std::to_string(count) + " of the slowest connections for room (the server holds " +
            std::to_string(table().limits().connections) + " at most)");
    }
}

void Front::Impl::notifyConnection(void* cls, MHD_Connection* c, void** context,
                                   MHD_ConnectionNotificationCode code) {
    Impl& self = *static_cast<Impl*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info) return;
        std::shared_ptr<Connection> conn;
        {
            std::lock_guard<std::mutex> hold(self.pendingLock);
            auto found = self.pending.find(info->connect_fd);
            if (found == self.pending.end()) return;
            conn = found->second;
            self.pending.erase(found);
        }
        self.table().started(conn);
        *context = new std::shared_ptr<Connection>(std::move(conn));
        return;
    }
    auto* held = static_cast<std::shared_ptr<Connection>*>(*context);
    if (!held) return;
    // A request line the library refused itself, past the memory it gives
    // one connection: it said so on this thread, which serves the
    // connection, before it closed it.
    if (tLineRefused && !(*held)->refusedLine && (*held)->phase == ConnectionTable::Phase::Waiting) {
        tLineRefused = false;
        self.log("refused a request from " + (*held)->address + ": a request line longer than " +
                 std::to_string(kMaxHeadBytes) + " bytes");
    }
    // Before the library closes its descriptor: no sweep or drop reaches
    // the descriptor after this.
    self.table().forget((*held)->id);
    delete held;
    *context = nullptr;
}

void* Front::Impl::uriLogged(void* cls, const char* uri, MHD_Connection* c) {
    Impl& self = *static_cast<Impl*>(cls);
    auto* r = new RequestState;
    r->rawUri = uri ? uri : "";
    if (Connection* conn = connectionOf(c)) self.table().requestLine(*conn, r->rawUri.size(), FrontClock::now());
    return r;
}

void Front::Impl::completed(void* cls, MHD_Connection* c, void** context, MHD_RequestTerminationCode code) {
    Impl& self = *static_cast<Impl*>(cls);
    auto* r = static_cast<RequestState*>(*context);
    Connection* conn = connectionOf(c);
    // A head the library refused itself before any handler saw it: past the
    // memory it gives one, or a length it cannot read. Its status stands;
    // the log says why as the front's own refusals do.
    if (r && !r->headSeen && code == MHD_REQUEST_TERMINATED_WITH_ERROR && conn) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_HTTP_STATUS);
        const unsigned int status = info ? info->http_status : 0;
        std::string reason;
        if (status == 431) reason = "a head longer than " + std::to_string(kMaxHeadBytes) + " bytes";
        else if (status == 413) reason = "a Content-Length past any number";
        else if (status == 400 && tLibrarySaid.find("Content-Length") != std::string::npos) reason = "bad Content-Length";
        else if (status != 0) reason = "a head not understood (" + std::to_string(status) + ")";
        if (!reason.empty()) self.log("refused a request from " + conn->address + ": " + reason);
    }
    tLibrarySaid.clear();
    if (conn && r && r->refused) conn->refusedLine = true;
    if (conn) self.table().finished(*conn, FrontClock::now());
    delete r;
    *context = nullptr;
}

void Front::Impl::libraryLog(void* cls, const char* format, va_list ap) {
    (void)cls;
    char text[256];
    std::vsnprintf(text, sizeof text, format, ap);
    if (std::strstr(text, "code is 414")) tLineRefused = true;
    // Why it refuses a head comes before the refusal itself.
    if (!std::strstr(text, "code is")) tLibrarySaid = text;
}

MHD_Result Front::Impl::refuse(MHD_Connection* c, RequestState& r, int status, const std::string& reason) {
    r.refused = true;
    log("refused a request from " + r.request.remoteAddr + ": " + reason);
    const std::string text = reason + "\n";
    MHD_Response* response =
        MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", "text/plain; charset=utf-8");
    // What is left of the request is never read as a next one.
    MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned int>(status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result Front::Impl::access(void* cls, MHD_Connection* c, const char* url, const char* method,
                               const char* version, const char* upload, size_t* uploadSize, void** context) {
    Impl& self = *static_cast<Impl*>(cls);
    auto* r = static_cast<RequestState*>(*context);
    if (!r) {
        r = new RequestState;
        r->rawUri = url ? url : "";
        *context = r;
    }
    Connection* conn = connectionOf(c);
    if (!conn) return MHD_NO;
    if (!r->headSeen) {
        r->headSeen = true;
        HttpRequest& q = r->request;
        q.method = method ? method : "";
        q.path = url ? url : "";
        q.version = version ? version : "";
        q.remoteAddr = conn->address;
        q.localAddr = conn->local;
        MHD_get_connection_values(
            c, MHD_HEADER_KIND,
            [](void* into, MHD_ValueKind, const char* key, const char* value) {
                static_cast<HttpRequest*>(into)->headers.emplace_back(key ? key : "", value ? value : "");
                return MHD_YES;
            },
            &q);
        const std::size_t query = r->rawUri.find('?');
        if (query != std::string::npos) parseUrlEncoded(r->rawUri.substr(query + 1), &q.params);
        const MHD_ConnectionInfo* size = MHD_get_connection_info(c, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
        const std::size_t headBytes = size ? size->header_size : r->rawUri.size();
        self.table().headEnded(*conn, headBytes > r->rawUri.size() ? headBytes - r->rawUri.size() : 0);
        const std::size_t lineBytes = q.method.size() + r->rawUri.size() + q.version.size() + 4;
        if (lineBytes > kMaxHeadBytes)
            return self.refuse(c, *r, 414, "a request line longer than " + std::to_string(kMaxHeadBytes) + " bytes");
        if (q.headers.size() > kMaxHeadFields)
            return self.refuse(c, *r, 431, "a head of more than " + std::to_string(kMaxHeadFields) + " fields");
        if (headBytes > kMaxHeadBytes)
            return self.refuse(c, *r, 431, "a head longer than " + std::to_string(kMaxHeadBytes) + " bytes");
        const BodyRefusal refusal = refuseBody(q, bodyLimitOf(q.path));
        if (refusal.status != 0) return self.refuse(c, *r, refusal.status, refusal.reason);
        // A client waiting for "100 Continue" is told to send its body now.
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        if (!r->refused) {
            r->request.body.append(upload, *uploadSize);
            self.table().bodyBytes(*conn, *uploadSize);
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    if (r->refused) return MHD_YES;
    return self.answer(c, *conn, *r);
}

void Front::Impl::dispatch(const HttpRequest& request, HttpResponse& response) {
    for (const Route& route : routes) {
        if (route.method == request.method && route.path == request.path) {
            route.handler(request, response);
            return;
        }
    }
    if (request.method == "POST" && any) {
        any(request, response);
        return;
    }
    if (request.method == "GET" && !filePrefix.empty() && request.path.compare(0, filePrefix.size(), filePrefix) == 0) {
        serveFile(request, response);
        return;
    }
    response.status = 404;
}

void Front::Impl::serveFile(const HttpRequest& request, HttpResponse& response) {
    const std::string name = request.path.substr(filePrefix.size());
    const std::string logged = filePrefix + logText(name, kLoggedNameBytes);
    const uint64_t from = rangeStart(request.header("Range"));
    int fd = -1;
    struct stat st {};
    // Only plain names of the folder: no way out of it.
    if (!name.empty() && name[0] != '.' && name.find('/') == std::string::npos) {
        fd = ::open((fileDirectory + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || from > static_cast<uint64_t>(st.st_size))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        log("GET " + logged + ": not found");
        response.status = 404;
        response.setHeader("Connection", "close");
        return;
    }
    const uint64_t total = static_cast<uint64_t>(st.st_size);
    log("GET " + logged + " from byte " + std::to_string(from) + ": " + std::to_string(total - from) + " bytes");
    response.status = from > 0 ? 206 : 200;
    response.contentType = "application/octet-stream";
    if (from > 0)
        response.setHeader("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(total - 1) + "/" +
                                                std::to_string(total));
    response.fileFd = fd;
    response.fileOffset = from;
    response.fileBytes = total - from;
}

MHD_Result Front::Impl::answer(MHD_Connection* c, Connection& conn, RequestState& r) {
    table().answering(conn);
    if (r.request.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        parseUrlEncoded(r.request.body, &r.request.params);
    HttpResponse res;
    dispatch(r.request, res);
    MHD_Response* response = nullptr;
    if (res.fileFd >= 0) {
        response = MHD_create_response_from_fd_at_offset64(res.fileBytes, res.fileFd, res.fileOffset);
        if (!response) ::close(res.fileFd);
    } else if (res.chunked) {
        auto* body = new ChunkedBody;
        if (!res.gzip || !gzipped(res.body, &body->bytes)) {
            body->bytes = std::move(res.body);
            res.gzip = false;
        }
        response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kChunkBytes, &readChunk, body, &freeChunks);
        if (!response) delete body;
        else if (res.gzip) MHD_add_response_header(response, "Content-Encoding", "gzip");
    } else {
        response = MHD_create_response_from_buffer(res.body.size(), const_cast<char*>(res.body.data()),
                                                   MHD_RESPMEM_MUST_COPY);
    }
    if (!response) return MHD_NO;
    if (!res.contentType.empty()) MHD_add_response_header(response, "Content-Type", res.contentType.c_str());
    bool closes = false;
    for (const auto& h : res.headers) {
        MHD_add_response_header(response, h.first.c_str(), h.second.c_str());
        closes = closes || (sameName(h.first, "Connection") && sameName(h.second, "close"));
    }
    const auto now = FrontClock::now();
    if (!closes && table().lastRequest(conn, now)) MHD_add_response_header(response, "Connection", "close");
    table().replying(conn, res.fileFd >= 0, now);
    const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned int>(res.status), response);
    MHD_destroy_response(response);
    return queued;
}

bool serveUntil(Front& front, const std::function<void()>& waitForStop) {
    const bool started = front.start();
    waitForStop();
    front.stop();
    return started;
}

}  // namespace DevServer
