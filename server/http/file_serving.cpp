// server/http/file_serving.cpp
#include "server/http/file_serving.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "server/protocol/request_reader.h"

namespace DevServer {

namespace {

// Longest part of a requested name, or of a refused Range, that reaches the log.
constexpr std::size_t kLoggedNameBytes = 64;

// The one range a Range field asks for: from `first` to `last` (or to the
// end), or none the server serves.
struct AskedRange {
    bool asked = false;
    uint64_t first = 0;
    bool firstTooLarge = false;  // past 2^64 - 1
    bool toEnd = true;
    uint64_t last = 0;
};

// Digits from `at` up to the first non-digit; false when there are none.
// A value past 2^64 - 1 sets `tooLarge` and reads as the largest.
bool readNumber(const std::string& text, std::size_t* at, uint64_t* value, bool* tooLarge) {
    const std::size_t start = *at;
    *value = 0;
    *tooLarge = false;
    for (; *at < text.size() && text[*at] >= '0' && text[*at] <= '9'; ++*at) {
        const uint64_t digit = static_cast<uint64_t>(text[*at] - '0');
        if (*value > (UINT64_MAX - digit) / 10) *tooLarge = true;
        *value = *tooLarge ? UINT64_MAX : *value * 10 + digit;
    }
    return *at > start;
}

// "byte=N-" (the updater's own unit), "bytes=N-" and "bytes=N-M". A suffix
// ("bytes=-N"), several ranges, or anything else is not asked: a server may
// ignore a Range it does not serve and send the whole file, and the updater
// and the usual downloaders ask for nothing else.
AskedRange parseRange(const std::string& field) {
    AskedRange range;
    const std::size_t begin = field.find_first_not_of(" \t");
    const std::size_t stop = field.find_last_not_of(" \t");
    if (begin == std::string::npos) return range;
    const std::string value = field.substr(begin, stop - begin + 1);
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos) return range;
    const std::string unit = value.substr(0, eq);
    if (strcasecmp(unit.c_str(), "bytes") != 0 && strcasecmp(unit.c_str(), "byte") != 0) return range;
    std::size_t at = eq + 1;
    if (!readNumber(value, &at, &range.first, &range.firstTooLarge) || at >= value.size() || value[at] != '-')
        return range;
    ++at;
    if (at < value.size()) {
        bool lastTooLarge = false;
        if (!readNumber(value, &at, &range.last, &lastTooLarge) || at != value.size()) return range;
        // A range that ends before it starts is no range.
        if (range.last < range.first && !range.firstTooLarge) return range;
        range.toEnd = lastTooLarge;
    }
    range.asked = true;
    return range;
}

ServedFile refused(const std::string& logged, const std::string& why) {
    ServedFile served;
    served.status = 404;
    served.headers.emplace_back("Connection", "close");
    served.logLine = "GET " + logged + ": " + why;
    return served;
}

// The folder's file `name`, opened without following a link and without
// waiting on a FIFO; -1 with errno set otherwise.
int openInFolder(const std::string& directory, const std::string& name) {
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int opened = errno;
    ::close(folder);
    errno = opened;
    return fd;
}

}  // namespace

ServedFile openServedFile(const std::string& directory, const std::string& prefix, const std::string& name,
                          const std::string& rangeHeader) {
    const std::string logged = prefix + logText(name, kLoggedNameBytes);
    // Only plain names of the folder: no way out of it, no hidden file, and
    // no NUL that would end the name the system sees early.
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return refused(logged, "not found");
    const int fd = openInFolder(directory, name);
    if (fd < 0) return refused(logged, errno == ELOOP ? "not served: a symbolic link" : "not found");
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(logged, "not served: not a plain file");
    }

    ServedFile served;
    served.total = static_cast<uint64_t>(st.st_size);
    const AskedRange range = parseRange(rangeHeader);
    const uint64_t first = range.asked ? range.first : 0;
    // From the first byte the whole file is served, even an empty one, as
    // the updater asks "byte=0-" of every file it starts.
    if (first > 0 && (range.firstTooLarge || first >= served.total)) {
        ::close(fd);
        served.status = 416;
        served.headers.emplace_back("Content-Range", "bytes */" + std::to_string(served.total));
        served.headers.emplace_back("Connection", "close");
        served.logLine = "GET " + logged + ": range " + logText(rangeHeader, kLoggedNameBytes) +
                         " past the end of its " + std::to_string(served.total) + " bytes";
        return served;
    }
    const uint64_t end = served.total == 0 ? 0 : served.total - 1;
    const uint64_t last = range.toEnd ? end : std::min(range.last, end);
    served.fd = fd;
    served.offset = first;
    served.length = served.total == 0 ? 0 : last - first + 1;
    const bool whole = served.length == served.total;
    served.status = whole ? 200 : 206;
    served.headers.emplace_back("Content-Type", "application/octet-stream");
    served.headers.emplace_back("Accept-Ranges", "bytes");
    if (!whole)
        served.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                         "/" + std::to_string(served.total));
    served.logLine = "GET " + logged + " from byte " + std::to_string(first) + ": " + std::to_string(served.length) +
                     " bytes";
    return served;
}

ssize_t readServedFile(int fd, uint64_t pos, uint64_t end, char* buf, size_t max, std::string* why) {
    if (pos >= end || max == 0) return 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(max, end - pos));
    for (;;) {
        const ssize_t got = ::pread(fd, buf, want, static_cast<off_t>(pos));
        if (got > 0) return got;
        if (got < 0 && errno == EINTR) continue;
        if (why)
            *why = got == 0 ? std::string("the file shortened while sent")
                            : std::string("the file could not be read: ") + std::strerror(errno);
        return -1;
    }
}

}  // namespace DevServer
