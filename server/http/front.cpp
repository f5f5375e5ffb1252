// server/http/front.cpp
// The front's glue to the server library: its callbacks, from a request's
// line to its reply's end, on the library's event loops; and the hand-over
// of the requests that need the world to the threads that answer them.
#include "server/http/front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <microhttpd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/http/connection_gate.h"
#include "server/http/file_serving.h"
#include "server/http/http_text.h"
#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "server/http/socket_state.h"
#include "server/http/work_queue.h"

namespace DevServer {

namespace {

using Connection = ConnectionTable::Connection;
using Phase = ConnectionTable::Phase;

// Pieces of a chunked reply: several chunks for a reply of a few KiB.
constexpr std::size_t kChunkBytes = 1000;
// A reply longer than this is handed to the library a block at a time, so
// that its pace is watched and its copy is not held whole twice.
constexpr std::size_t kBufferedReplyBytes = 64 * 1024;
constexpr std::size_t kReplyBlockBytes = 16 * 1024;
// A connection the library closed stays counted by it until its loop has
// let it go, a moment after the front forgot it: room for those past the
// front's bound.
constexpr unsigned int kLibrarySlack = 64;
// Descriptors kept for what is not a connection: the standard streams, the
// listening socket, the gate's epoll, wake-up and spare descriptors, the
// library's epoll and wake-ups for each loop, the world's SQLite file and
// its journals, the log and its rotation, the queues' wake-ups.
constexpr std::size_t kOwnDescriptors = 64;
// How long the world's thread looks for the next request before it sleeps.
constexpr auto kWorldSpin = std::chrono::microseconds(50);
// How long a stop waits for the connections it resumed to be taken back
// by their loops (the library must hold none suspended when it stops).
constexpr auto kResumeWait = std::chrono::seconds(5);

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The bounds fitted to `descriptors`: past the reserve (the process's own
// files and what the library closes a moment after the front forgot it),
// three quarters go to the connections held, at two each (a download's
// file beside its socket), and the rest to refusals draining, one each:
//   connections = min(configured, (descriptors - reserve) * 3/4 / 2)
//   draining    = min(configured, descriptors - reserve - 2 * connections)
// so that a full server still has a descriptor for each newcomer to be
// let in for room or answered.
ConnectionLimits fitToDescriptors(ConnectionLimits limits, std::size_t descriptors) {
    if (descriptors == 0) return limits;
    const std::size_t reserve = kOwnDescriptors + kLibrarySlack;
    const std::size_t spare = descriptors > reserve ? descriptors - reserve : 0;
    limits.connections = std::max<std::size_t>(1, std::min(limits.connections, spare / 4 * 3 / 2));
    const std::size_t rest = spare > 2 * limits.connections ? spare - 2 * limits.connections : 0;
    limits.closingRefusals = std::min(limits.closingRefusals, rest);
    return limits;
}

FrontSettings fittedToDescriptors(FrontSettings settings) {
    settings.limits = fitToDescriptors(settings.limits, raiseDescriptorLimit());
    return settings;
}

unsigned int wholeSeconds(std::chrono::milliseconds ms) {
    return static_cast<unsigned int>(std::max<int64_t>(1, (ms.count() + 999) / 1000));
}

}  // namespace

namespace {

struct Route {
    std::string method;
    std::string path;
    HttpHandler handler;
    bool now = false;  // answered on the event loop
};

// What the front keeps of a connection the library holds (its socket
// context): the table's record, and the bytes received when its last reply
// was queued (a later request's first bytes are told by them).
struct LibraryHeld {
    std::shared_ptr<ConnectionTable::Connection> connection;
    uint64_t receivedAtReply = 0;
    // Its last reply closes it (a refusal's, or one not kept): what its
    // client sent after that request is no next head.
    bool closing = false;
};

// One request on its way, from its line to its reply's end. While its
// connection is suspended another thread makes its response; the loop
// takes it once the connection is resumed.
struct RequestState {
    std::string rawUri;  // as sent: its query is decoded as a form's
    bool headSeen = false;
    bool awaiting = false;  // suspended for its answer, not yet taken back
    bool refused = false;  // its refusal queued: nothing more is read
    int refusal = 0;       // a refusal to answer once its body has been read
    std::string refusalReason;
    bool dispatched = false;
    bool commandChecked = false;
    uint64_t declared = 0;
    uint64_t received = 0;
    HttpRequest request;
    std::mutex lock;
    bool ready = false;
    HttpResponse response;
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
    WorldHandler any;
    std::string filePrefix;
    std::string fileDirectory;
    WorkQueue world{1, kWorldSpin};
    WorkQueue side;
    ConnectionGate gate;
    // Handed to the library, which has not yet said it took them.
    std::mutex pendingLock;
    std::unordered_map<int, std::shared_ptr<Connection>> pending;
    std::atomic<int> suspended{0};

    explicit Impl(Front& f)
        : front(f),
          side(f.mSettings.sideThreads),
          gate(
              f.mTable, f.mSettings.log,
              [this](int fd, const sockaddr_storage& peer, socklen_t size, std::shared_ptr<Connection> c) {
                  return handOver(fd, peer, size, std::move(c));
              },
              [this](int fd, uint64_t id) { neverStarted(fd, id); },
              [this](const HttpRequest& q) { return isDownload(q); }) {}

    void log(const std::string& place, const std::string& line) const {
        if (front.mSettings.log) front.mSettings.log(place, line);
    }
    ConnectionTable& table() { return front.mTable; }
    const ConnectionLimits& limits() const { return front.mSettings.limits; }
    // How long a reply may stop moving: a window, or its whole time when
    // that is shorter.
    std::chrono::milliseconds replyStall(bool file) const {
        return std::min(limits().replyWindow, file ? limits().fileReply : limits().reply);
    }

    static LibraryHeld* held(MHD_Connection* c) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<LibraryHeld*>(info->socket_context) : nullptr;
    }

    bool handOver(int fd, const sockaddr_storage& peer, socklen_t size, std::shared_ptr<Connection> c);
    void neverStarted(int fd, uint64_t id);
    // The route that answers the request, none when no route does. HEAD is
    // answered wherever GET is: the same head, its body left unsent by the
    // library.
    const Route* routeFor(const HttpRequest& q) const {
        for (const Route& route : routes)
            if ((route.method == q.method || (route.method == "GET" && q.method == "HEAD")) && route.path == q.path)
                return &route;
        return nullptr;
    }
    // Whether the request asks for an update file, as no route answers it.
    bool asksForFile(const HttpRequest& q) const {
        return (q.method == "GET" || q.method == "HEAD") && !filePrefix.empty() &&
               q.path.compare(0, filePrefix.size(), filePrefix) == 0;
    }
    // Whether `dispatch` would answer the request with an update file.
    bool isDownload(const HttpRequest& q) const { return !routeFor(q) && asksForFile(q); }

    static void notifyConnection(void* cls, MHD_Connection* c, void** context, MHD_ConnectionNotificationCode code);
    static void* uriLogged(void* cls, const char* uri, MHD_Connection* c);
    static void completed(void* cls, MHD_Connection* c, void** context, MHD_RequestTerminationCode code);
    static MHD_Result access(void* cls, MHD_Connection* c, const char* url, const char* method, const char* version,
                             const char* upload, size_t* uploadSize, void** context);

    MHD_Result headCame(MHD_Connection* c, Connection& conn, RequestState& r, const char* url, const char* method,
                        const char* version);
    MHD_Result bodyCame(Connection& conn, RequestState& r, const char* upload, std::size_t size);
    MHD_Result refuse(MHD_Connection* c, const Connection& conn, RequestState& r, int status,
                      const std::string& reason);
    void logLibraryRefusal(MHD_Connection* c, const Connection& conn);
    MHD_Result dispatch(MHD_Connection* c, Connection& conn, RequestState& r);
    // A request about to be handed to a queue: false, its 503 queued
    // instead, when its place has as many in flight as it may.
    bool mayQueue(MHD_Connection* c, Connection& conn, MHD_Result* refused);
    // Suspends the connection and has `work` make its response on `queue`,
    // in its place's turn.
    MHD_Result answerAside(MHD_Connection* c, Connection& conn, RequestState& r, WorkQueue& queue,
                           std::function<void(HttpResponse&)> work);
    void worldStep(MHD_Connection* c, Connection* conn, RequestState* r, std::shared_ptr<WorldTask> task);
    // At a request's turn: whether its client has gone, and it was answered
    // without its work.
    bool answeredIfGone(MHD_Connection* c, Connection* conn, RequestState* r);
    void answered(MHD_Connection* c, Connection* conn, RequestState* r, HttpResponse response);
    void serveFile(Connection& conn, const HttpRequest& request, HttpResponse& response);
    MHD_Result queueReply(MHD_Connection* c, Connection& conn, HttpResponse& res);
};

namespace {

// A reply handed to the library a block at a time: a body in memory or a
// file's bytes. Each block checks the reply's pace: past its deadline, or
// slower than the floor since the window began, the connection ends.
struct PacedReply {
    std::string address;
    std::string place;
    int socket = -1;  // the connection's, reset when the reply is given up
    FrontClock::time_point start;
    FrontClock::time_point windowStart;
    uint64_t windowFrom = 0;
    std::chrono::milliseconds deadline{};
    std::chrono::milliseconds window{};
    std::size_t floor = 0;
    std::string bytes;
    int fd = -1;
    uint64_t offset = 0;
    uint64_t length = 0;
    FrontLog log;

    // The reply given up: one line, and the connection reset.
    ssize_t giveUp(const std::string& why) {
        if (log) log(place, "closed a connection of " + address + ": " + why);
        abortOnClose(socket);
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }

    ~PacedReply() {
        if (fd >= 0) ::close(fd);
    }
};

ssize_t readPaced(void* cls, uint64_t pos, char* buf, size_t max) {
    auto& p = *static_cast<PacedReply*>(cls);
    const auto now = FrontClock::now();
    if (now - p.start > p.deadline) return p.giveUp("its reply not taken whole within " + secondsText(p.deadline) + " s");
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - p.windowStart);
    if (spent >= p.window) {
        // Bytes per time since the window began, against the floor's.
        if (static_cast<double>(pos - p.windowFrom) * static_cast<double>(p.window.count()) <
            static_cast<double>(p.floor) * static_cast<double>(spent.count())) {
            return p.giveUp("its reply moved slower than " + std::to_string(p.floor) + " bytes in " +
                            secondsText(p.window) + " s");
        }
        p.windowStart = now;
        p.windowFrom = pos;
    }
    if (p.fd < 0) {
        if (pos >= p.bytes.size()) return MHD_CONTENT_READER_END_OF_STREAM;
        const std::size_t n = std::min<std::size_t>(max, p.bytes.size() - static_cast<std::size_t>(pos));
        std::memcpy(buf, p.bytes.data() + pos, n);
        return static_cast<ssize_t>(n);
    }
    std::string why;
    const ssize_t n = readServedFile(p.fd, p.offset + pos, p.offset + p.length, buf, max, &why);
    if (n < 0) return p.giveUp(why);
    return n;
}

void freePaced(void* cls) { delete static_cast<PacedReply*>(cls); }

}  // namespace

// The table's bounds are fixed when it is made, so the descriptors are
// counted here, before it.
Front::Front(FrontSettings settings)
    : mSettings(fittedToDescriptors(std::move(settings))), mTable(mSettings.limits), mImpl(std::make_unique<Impl>(*this)) {}

Front::~Front() {
    stop();
    if (mListener >= 0) ::close(mListener);
}

void Front::get(const std::string& path, HttpHandler handler) {
    mImpl->routes.push_back({"GET", path, std::move(handler), false});
}
void Front::getNow(const std::string& path, HttpHandler handler) {
    mImpl->routes.push_back({"GET", path, std::move(handler), true});
}
void Front::post(const std::string& path, HttpHandler handler) {
    mImpl->routes.push_back({"POST", path, std::move(handler), false});
}
void Front::postAny(WorldHandler handler) { mImpl->any = std::move(handler); }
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
    // And this: what an unread reply holds in the system is bounded (a
    // download left unread keeps at most twice this in its socket).
    const int sendBuffer = 256 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    if (where.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
    // Players arriving together wait in a long queue rather than for the
    // client's connection retry: a handshake the full queue drops is tried
    // again only after a second, then two. Beside strangers opening
    // thousands of connections a second the queue is what keeps a friend's
    // connection from being dropped; the system cuts it to its own most
    // (net.core.somaxconn).
    if (::bind(fd, reinterpret_cast<sockaddr*>(&where), size) != 0 || ::listen(fd, kListenQueue) != 0 ||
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
    // The bounds were fitted to the descriptors when the front was made
    // (the soft limit raised then): the host reads what they came to.
    rlimit files{};
    const std::string descriptors = getrlimit(RLIMIT_NOFILE, &files) != 0 ? "unknown"
                                    : files.rlim_cur == RLIM_INFINITY   ? "unlimited"
                                                                        : std::to_string(files.rlim_cur);
    mImpl->log("", "holds " + std::to_string(mSettings.limits.connections) + " connections at most, " +
                       std::to_string(mSettings.limits.closingRefusals) + " more refusals draining (descriptors: " +
                       descriptors + ")");
    const unsigned int workers = static_cast<unsigned int>(std::max<std::size_t>(1, mSettings.workers));
    const unsigned int libraryBound = static_cast<unsigned int>(mSettings.limits.connections) + kLibrarySlack;
    // Between requests a kept connection waits `idle` for its next; each
    // request and reply sets its own while it lasts.
    const unsigned int idle = wholeSeconds(mSettings.limits.idle);
    mDaemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_NO_LISTEN_SOCKET | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC, 0,
        nullptr, nullptr, &Impl::access, mImpl.get(), MHD_OPTION_THREAD_POOL_SIZE, workers,
        MHD_OPTION_CONNECTION_LIMIT, libraryBound, MHD_OPTION_CONNECTION_TIMEOUT, idle,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(mSettings.connectionMemory),
        MHD_OPTION_NOTIFY_CONNECTION, &Impl::notifyConnection, mImpl.get(), MHD_OPTION_NOTIFY_COMPLETED,
        &Impl::completed, mImpl.get(), MHD_OPTION_URI_LOG_CALLBACK, &Impl::uriLogged, mImpl.get(), MHD_OPTION_END);
    if (!mDaemon) return false;
    mImpl->world.start();
    mImpl->side.start();
    if (!mImpl->gate.start(mListener)) {
        stop();
        return false;
    }
    return true;
}

void Front::stop() {
    if (!mDaemon) return;
    mImpl->gate.stop();
    // Every request handed over is answered (busy, when its queue stops
    // before it ran) and its connection resumed.
    mImpl->world.stop();
    mImpl->side.stop();
    const auto until = FrontClock::now() + kResumeWait;
    while (mImpl->suspended.load() > 0 && FrontClock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MHD_stop_daemon(mDaemon);
    mDaemon = nullptr;
    std::lock_guard<std::mutex> hold(mImpl->pendingLock);
    for (auto& p : mImpl->pending) mTable.forget(p.second->id);
    mImpl->pending.clear();
}

std::size_t Front::worldWaiting() { return mImpl->world.waiting(); }

std::size_t Front::libraryConnections() const {
    if (!mDaemon) return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(mDaemon, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
    return info ? info->num_connections : 0;
}

bool Front::Impl::handOver(int fd, const sockaddr_storage& peer, socklen_t size, std::shared_ptr<Connection> c) {
    {
        std::lock_guard<std::mutex> hold(pendingLock);
        auto old = pending.find(fd);
        // One the library never took: its descriptor is this one now.
        if (old != pending.end()) table().forget(old->second->id);
        pending[fd] = c;
    }
    if (MHD_add_connection(front.mDaemon, fd, reinterpret_cast<const sockaddr*>(&peer), size) == MHD_YES) return true;
    // The library closed it.
    std::lock_guard<std::mutex> hold(pendingLock);
    auto found = pending.find(fd);
    if (found != pending.end() && found->second == c) pending.erase(found);
    return false;
}

void Front::Impl::neverStarted(int fd, uint64_t id) {
    std::lock_guard<std::mutex> hold(pendingLock);
    auto found = pending.find(fd);
    if (found != pending.end() && found->second->id == id) pending.erase(found);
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
        // Started after the table gave it up: served by nobody. With no
        // context its request is refused, and the library closes it.
        if (!self.table().started(*conn)) {
            self.log(conn->place, "let go a connection of " + conn->address +
                                      ": the server library started it after " +
                                      secondsText(self.limits().startWithin) + " s, when it was forgotten");
            return;
        }
        *context = new LibraryHeld{std::move(conn)};
        return;
    }
    auto* h = static_cast<LibraryHeld*>(*context);
    if (!h) return;
    const Connection& conn = *h->connection;
    // A later request that stopped on a kept connection: the library's
    // wait for its next byte ended the connection.
    const Phase phase = self.table().phase(conn);
    const uint64_t received =
        !h->closing && phase == Phase::Waiting && h->receivedAtReply > 0 ? bytesReceived(conn.fd) : 0;
    const uint64_t since = received - std::min(received, h->receivedAtReply);
    if (h->closing || self.table().madeRoom(conn)) {
        // Said when it was refused, or closed after its reply as told, or
        // shut down to make room for another (counted in the gate's note).
    } else if (since > kMaxHeadBytes) {
        // Past what the front takes of a head: the library refused it
        // itself, which no handler saw (its status is gone by now).
        self.log(conn.place, "refused a request from " + conn.address + ": " + headTooLong());
    } else if (phase == Phase::Head || since > 0) {
        self.log(conn.place, "closed a connection of " + conn.address + ": a head not sent on within " +
                                 secondsText(self.limits().idle) + " s");
    }
    self.table().forget(conn.id);
    delete h;
    *context = nullptr;
}

void* Front::Impl::uriLogged(void* cls, const char* uri, MHD_Connection* c) {
    Impl& self = *static_cast<Impl*>(cls);
    if (LibraryHeld* h = held(c)) self.table().requestLine(*h->connection, FrontClock::now());
    auto* r = new RequestState;
    r->rawUri = uri ? uri : "";
    return r;
}

void Front::Impl::completed(void* cls, MHD_Connection* c, void** context, MHD_RequestTerminationCode code) {
    Impl& self = *static_cast<Impl*>(cls);
    auto* r = static_cast<RequestState*>(*context);
    LibraryHeld* h = held(c);
    if (h) {
        Connection& cn = *h->connection;
        const Phase phase = self.table().phase(cn);
        if (self.table().madeRoom(cn)) {
            // Shut down for room: not its own deadline.
        } else if (code == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED && phase == Phase::Replying) {
            self.log(cn.place, "closed a connection of " + cn.address + ": its reply did not move for " +
                                   secondsText(self.replyStall(self.table().fileReply(cn))) + " s");
            abortOnClose(cn.fd);
        } else if (code == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED && phase == Phase::Body) {
            self.log(cn.place, "refused a request from " + cn.address + ": " + requestOverdue(self.limits()));
        } else if (code == MHD_REQUEST_TERMINATED_WITH_ERROR && (!r || !r->headSeen)) {
            // A head the library refused itself before any handler saw it
            // (a later request's: the first one's the gate has read). Its
            // status says why.
            self.logLibraryRefusal(c, cn);
        }
        self.table().finished(cn, FrontClock::now());
        MHD_set_connection_option(c, MHD_CONNECTION_OPTION_TIMEOUT, wholeSeconds(self.limits().idle));
    }
    if (r && r->awaiting) --self.suspended;
    delete r;
    *context = nullptr;
}

void Front::Impl::logLibraryRefusal(MHD_Connection* c, const Connection& conn) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_HTTP_STATUS);
    const unsigned int status = info ? info->http_status : 0;
    std::string reason;
    if (status == 431) reason = headTooLong();
    else if (status == 414) reason = lineTooLong();
    else if (status == 413) reason = "a Content-Length past any number";
    else if (status != 0) reason = headNotUnderstood() + " (" + std::to_string(status) + ")";
    if (!reason.empty()) log(conn.place, "refused a request from " + conn.address + ": " + reason);
}

MHD_Result Front::Impl::refuse(MHD_Connection* c, const Connection& conn, RequestState& r, int status,
                               const std::string& reason) {
    r.refused = true;
    if (LibraryHeld* h = held(c)) h->closing = true;
    log(conn.place, "refused a request from " + conn.address + ": " + reason);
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

MHD_Result Front::Impl::headCame(MHD_Connection* c, Connection& conn, RequestState& r, const char* url,
                                 const char* method, const char* version) {
    r.headSeen = true;
    HttpRequest& q = r.request;
    q.method = method ? method : "";
    // The target as sent, read as the gate reads it.
    if (r.rawUri.empty()) r.rawUri = url ? url : "";
    q.path = targetPath(r.rawUri);
    q.version = version ? version : "";
    q.remoteAddr = conn.address;
    q.localAddr = conn.local;
    MHD_get_connection_values(
        c, MHD_HEADER_KIND,
        [](void* into, MHD_ValueKind, const char* key, const char* value) {
            static_cast<HttpRequest*>(into)->headers.emplace_back(key ? key : "", value ? value : "");
            return MHD_YES;
        },
        &q);
    parseUrlEncoded(targetQuery(r.rawUri), &q.params);
    // A later request's head is due within the head deadline from the
    // reply before it, however it trickled. The first request's head came
    // whole in the front's hands and is not judged again.
    const auto now = FrontClock::now();
    const bool late = table().overdue(conn, now) == ConnectionTable::Overdue::Head;
    table().headEnded(conn, now);
    if (late) return refuse(c, conn, r, 408, headOverdue(limits()));
    const MHD_ConnectionInfo* size = MHD_get_connection_info(c, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    const std::size_t headBytes = size ? size->header_size : 0;
    // A later request's head was read by the library, which takes lines
    // the gate refuses: what it tells of them is judged alike.
    const std::string fault = size ? readHeadFault(q, r.rawUri, headBytes) : std::string();
    if (!fault.empty()) return refuse(c, conn, r, 400, headNotUnderstood() + ": " + fault);
    const std::size_t lineBytes = q.method.size() + r.rawUri.size() + q.version.size() + 4;
    const HeadVerdict verdict = judgeHead(q, lineBytes, headBytes);
    if (verdict.status != 0) return refuse(c, conn, r, verdict.status, verdict.reason);
    r.declared = verdict.length;
    if (r.declared == 0) table().bodyBytes(conn, 0, true);
    // A later request's long body is read here, in memory the budget
    // bounds, and counts among those not whole. The first request's was
    // held and counted at the gate, and only while it was not whole.
    if (bodyNeedsCommand(q.path, r.declared) && table().laterRequest(conn)) {
        // The library tells "100 Continue" as this returns, and no reply
        // can be queued once the body comes: an expecting client would
        // hold the budget with nothing sent. Such a body is taken only as
        // a connection's first request, which the gate awaits holding
        // nothing; its reply says so, and its client (or its client's caller)
        // sends it again on a new connection.
        if (verdict.expectsContinue)
            return refuse(c, conn, r, 417, "a long body awaiting 100 Continue, taken only on a new connection");
        const ConnectionTable::BodyHold hold = table().holdBody(conn, r.declared);
        if (hold != ConnectionTable::BodyHold::Held)
            return refuse(c, conn, r, 503, table().bodyRefusal(hold, r.declared));
        if (!table().handOverEarly(conn)) return refuse(c, conn, r, 503, table().earlyRefusal());
    }
    q.body.reserve(r.declared);
    // A body that stops is let go at its request's deadline.
    if (r.declared > 0) MHD_set_connection_option(c, MHD_CONNECTION_OPTION_TIMEOUT, wholeSeconds(limits().request));
    // A client waiting for "100 Continue" is told to send its body now.
    return MHD_YES;
}

MHD_Result Front::Impl::bodyCame(Connection& conn, RequestState& r, const char* upload, std::size_t size) {
    if (r.refused) return MHD_YES;
    const bool whole = r.received + size >= r.declared;
    r.received += size;
    table().bodyBytes(conn, size, whole);
    if (r.refusal != 0) return MHD_YES;  // read and dropped, to answer its refusal
    r.request.body.append(upload, size);
    // The long body of a later request on a kept connection: its command
    // must take that length (the gate checks the first request's). The
    // rest, within the budget already held, is read and dropped so that
    // the refusal can be answered.
    if (!r.commandChecked && r.request.body.size() >= kCommandBytes) {
        r.commandChecked = true;
        if (bodyNeedsCommand(r.request.path, r.declared)) {
            const HeadVerdict verdict = judgeLongBody(r.declared, r.request.body.data());
            if (verdict.status != 0) {
                r.refusal = verdict.status;
                r.refusalReason = verdict.reason;
                r.request.body = std::string();
                return MHD_YES;
            }
        }
    }
    if (table().overdue(conn, FrontClock::now()) == ConnectionTable::Overdue::Request) {
        // No reply can be queued while a body is being read: cut.
        log(conn.place, "refused a request from " + conn.address + ": " + requestOverdue(limits()));
        return MHD_NO;
    }
    return MHD_YES;
}

MHD_Result Front::Impl::access(void* cls, MHD_Connection* c, const char* url, const char* method,
                               const char* version, const char* upload, size_t* uploadSize, void** context) {
    Impl& self = *static_cast<Impl*>(cls);
    auto* r = static_cast<RequestState*>(*context);
    if (!r) {
        r = new RequestState;
        *context = r;
    }
    LibraryHeld* h = held(c);
    if (!h) return MHD_NO;
    Connection& conn = *h->connection;
    if (!r->headSeen) return self.headCame(c, conn, *r, url, method, version);
    if (*uploadSize > 0) {
        const std::size_t size = *uploadSize;
        *uploadSize = 0;
        return self.bodyCame(conn, *r, upload, size);
    }
    if (r->refused) return MHD_YES;
    if (r->refusal != 0) return self.refuse(c, conn, *r, r->refusal, r->refusalReason);
    if (!r->dispatched) return self.dispatch(c, conn, *r);
    // Resumed: its answer is ready.
    if (r->awaiting) {
        r->awaiting = false;
        --self.suspended;
    }
    HttpResponse response;
    {
        std::lock_guard<std::mutex> hold(r->lock);
        response = std::move(r->response);
    }
    return self.queueReply(c, conn, response);
}

MHD_Result Front::Impl::dispatch(MHD_Connection* c, Connection& conn, RequestState& r) {
    r.dispatched = true;
    table().answering(conn);
    HttpRequest& q = r.request;
    if (q.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) parseUrlEncoded(q.body, &q.params);
    MHD_Result refused = MHD_NO;
    if (const Route* route = routeFor(q)) {
        if (route->now) {
            HttpResponse res;
            route->handler(q, res);
            return queueReply(c, conn, res);
        }
        if (!mayQueue(c, conn, &refused)) return refused;
        const HttpHandler& handler = route->handler;
        RequestState* state = &r;
        return answerAside(c, conn, r, side, [&handler, state](HttpResponse& res) { handler(state->request, res); });
    }
    HttpResponse res;
    if (q.method == "POST" && any) {
        std::unique_ptr<WorldTask> task = any(q, res);
        if (!task) return queueReply(c, conn, res);
        if (!mayQueue(c, conn, &refused)) return refused;
        MHD_suspend_connection(c);
        r.awaiting = true;
        ++suspended;
        worldStep(c, &conn, &r, std::shared_ptr<WorldTask>(std::move(task)));
        return MHD_YES;
    }
    if (asksForFile(q)) {
        serveFile(conn, q, res);
        return queueReply(c, conn, res);
    }
    res.status = 404;
    return queueReply(c, conn, res);
}

void Front::Impl::answered(MHD_Connection* c, Connection* conn, RequestState* r, HttpResponse response) {
    {
        std::lock_guard<std::mutex> hold(r->lock);
        r->response = std::move(response);
        r->ready = true;
    }
    // Its place's slot is free from now on, before the connection, which
    // may end once resumed, is let go.
    table().workDone(*conn);
    // The loop takes it from here; nothing of the request is touched after.
    MHD_resume_connection(c);
}

namespace {

HttpResponse stopping() {
    HttpResponse res;
    res.status = 503;
    res.setContent("the server is stopping\n", "text/plain; charset=utf-8");
    res.setHeader("Connection", "close");
    return res;
}


}  // namespace

bool Front::Impl::mayQueue(MHD_Connection* c, Connection& conn, MHD_Result* refused) {
    bool first = false, wide = false;
    if (table().startWork(conn, &first, &wide)) return true;
    HttpResponse res;
    res.status = 503;
    res.setContent(wide ? "too many requests at work for one network\n" : "too many requests at work for one address\n",
                   "text/plain; charset=utf-8");
    // A refusal ends its connection: a busy place's crowd holds none.
    res.setHeader("Connection", "close");
    if (first)
        res.logLine = "refused requests from " + conn.address + ": " +
                      (wide ? "its network (" + conn.peer.wide() + ") has " +
                                  std::to_string(limits().inFlightPerWide) +
                                  " at work or waiting for their turn, the most one network may"
                            : "it has " + std::to_string(limits().inFlightPerPlace) +
                                  " at work or waiting for their turn, the most one address may");
    *refused = queueReply(c, conn, res);
    return false;
}

bool Front::Impl::answeredIfGone(MHD_Connection* c, Connection* conn, RequestState* r) {
    if (!clientGone(conn->fd)) return false;
    if (table().firstGone(*conn))
        log(conn->place, "dropped a request from " + conn->address + ": its client had gone before its turn");
    HttpResponse res;
    res.status = 503;
    res.setHeader("Connection", "close");
    answered(c, conn, r, std::move(res));
    return true;
}

MHD_Result Front::Impl::answerAside(MHD_Connection* c, Connection& conn, RequestState& r, WorkQueue& queue,
                                    std::function<void(HttpResponse&)> work) {
    MHD_suspend_connection(c);
    r.awaiting = true;
    ++suspended;
    RequestState* state = &r;
    Connection* on = &conn;
    const bool taken = queue.submit(conn.peer, [this, c, on, state, work](bool run) {
        if (run && answeredIfGone(c, on, state)) return;
        HttpResponse res;
        if (run) work(res);
        else res = stopping();
        answered(c, on, state, std::move(res));
    });
    if (!taken) answered(c, on, state, stopping());
    return MHD_YES;
}

void Front::Impl::worldStep(MHD_Connection* c, Connection* conn, RequestState* r, std::shared_ptr<WorldTask> task) {
    const bool taken = world.submit(conn->peer, [this, c, conn, r, task](bool run) {
        if (!run) return answered(c, conn, r, stopping());
        if (answeredIfGone(c, conn, r)) return;
        HttpResponse res;
        if (task->run(res)) return answered(c, conn, r, std::move(res));
        // Its slow part without the world, then its turn again.
        const bool aside = side.submit(conn->peer, [this, c, conn, r, task](bool run) {
            if (!run) return answered(c, conn, r, stopping());
            if (answeredIfGone(c, conn, r)) return;
            task->aside();
            worldStep(c, conn, r, task);
        });
        if (!aside) answered(c, conn, r, stopping());
    });
    if (!taken) answered(c, conn, r, stopping());
}

void Front::Impl::serveFile(Connection& conn, const HttpRequest& request, HttpResponse& response) {
    ServedFile file = openServedFile(fileDirectory, filePrefix, request.path.substr(filePrefix.size()),
                                     request.header("Range"));
    bool wide = false;
    if (file.fd >= 0 && !table().startDownload(conn, &wide)) {
        ::close(file.fd);
        log(conn.place, "refused a download from " + conn.address + ": " + table().downloadRefusal(conn, wide));
        response.status = 503;
        response.setContent(ConnectionTable::downloadRefusalReply(wide) + "\n", "text/plain; charset=utf-8");
        response.setHeader("Connection", "close");
        return;
    }
    if (!file.logLine.empty()) {
        // The line names the method the file was asked with.
        if (request.method != "GET" && file.logLine.compare(0, 4, "GET ") == 0)
            file.logLine = request.method + file.logLine.substr(3);
        log(conn.place, file.logLine);
    }
    response.status = file.status;
    response.headers = std::move(file.headers);
    if (file.fd < 0) {
        if (file.status == 404) response.setHeader("Connection", "close");
        return;
    }
    response.fileFd = file.fd;
    response.fileOffset = file.offset;
    response.fileBytes = file.length;
}

MHD_Result Front::Impl::queueReply(MHD_Connection* c, Connection& conn, HttpResponse& res) {
    if (!res.logLine.empty()) log(conn.place, res.logLine);
    MHD_Response* response = nullptr;
    const bool file = res.fileFd >= 0;
    const auto now = FrontClock::now();
    if (file || (!res.chunked && res.body.size() > kBufferedReplyBytes)) {
        auto* paced = new PacedReply;
        paced->address = conn.address;
        paced->place = conn.place;
        paced->socket = conn.fd;
        paced->start = paced->windowStart = now;
        paced->deadline = file ? limits().fileReply : limits().reply;
        paced->window = limits().replyWindow;
        paced->floor = limits().replyFloorBytes;
        paced->log = front.mSettings.log;
        paced->fd = res.fileFd;
        paced->offset = res.fileOffset;
        paced->length = file ? res.fileBytes : res.body.size();
        if (!file) paced->bytes = std::move(res.body);
        response = MHD_create_response_from_callback(paced->length, kReplyBlockBytes, &readPaced, paced, &freePaced);
        if (!response) delete paced;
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
    if (!closes && !table().reserveKeptSlot(conn, now)) {
        MHD_add_response_header(response, "Connection", "close");
        closes = true;
    }
    table().replying(conn, file, now);
    // What came before this reply was this request's: what comes after it
    // is the next one's.
    if (LibraryHeld* h = held(c)) {
        h->receivedAtReply = bytesReceived(conn.fd);
        h->closing = closes;
    }
    // A reply that stops moving is let go after one window.
    MHD_set_connection_option(c, MHD_CONNECTION_OPTION_TIMEOUT, wholeSeconds(replyStall(file)));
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
