// protocol/log.cpp
#include "protocol/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "protocol/utf8_text.h"

namespace Korrin {

namespace {

std::atomic<bool> sTimed{false};
std::atomic<LogClock> sClock{nullptr};

// What the timed form holds back: the last line written and how often it
// came again since, with the time it last came. A count held for
// kRepeatWait without a new line is written by a thread of its own, so
// that whoever reads the log meanwhile sees every line soon.
struct Repeats {
    std::mutex lock;
    std::condition_variable held;
    std::string last;
    long count = 0;
    std::time_t lastTime = 0;
    std::chrono::steady_clock::time_point lastCame;
    std::chrono::milliseconds wait{1000};
    bool writerStarted = false;
};

Repeats& repeats() {
    static Repeats* r = new Repeats;  // outlives every static that may log at exit
    return *r;
}

// The file standard output goes to when it rotates (setLogFile).
struct Rotation {
    std::mutex lock;
    std::string path;
    std::size_t maxBytes = 0;
    int keep = 0;
    std::size_t written = 0;
};

Rotation& rotation() {
    static Rotation* r = new Rotation;  // outlives every static that may log at exit
    return *r;
}

// Opens `path` as standard output and error; with the rotation's lock held.
bool openAsOutput(const std::string& path, std::size_t* size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    *size = fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    return true;
}

// Past the bound, the full file moves aside and a new one starts.
void rotateIfFull(Rotation& r) {
    if (r.maxBytes == 0 || r.written < r.maxBytes) return;
    const auto numbered = [&r](int n) { return r.path + "." + std::to_string(n); };
    std::remove(numbered(r.keep).c_str());
    for (int n = r.keep - 1; n >= 1; --n) std::rename(numbered(n).c_str(), numbered(n + 1).c_str());
    if (r.keep > 0) std::rename(r.path.c_str(), numbered(1).c_str());
    else std::remove(r.path.c_str());
    std::size_t size = 0;
    if (openAsOutput(r.path, &size)) r.written = size;
    else r.maxBytes = 0;  // the old file goes on rather than no log at all
}

void writeOut(const char* data, std::size_t size) {
    Rotation& r = rotation();
    std::lock_guard<std::mutex> guard(r.lock);
    std::cout.write(data, static_cast<std::streamsize>(size));
    std::cout.flush();
    if (r.maxBytes == 0) return;
    r.written += size;
    rotateIfFull(r);
}

std::time_t now() {
    const LogClock clock = sClock.load();
    return clock ? clock() : std::time(nullptr);
}

std::string stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &local);
    return std::string(text, n);
}

bool blank(const char* text, std::size_t size) {
    return std::all_of(text, text + size, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Characters a reader's terminal or editor acts on rather than shows: the
// C1 controls, the line and paragraph separators, and the bidirectional
// overrides and isolates, which would reorder the rest of the line.
bool actsOnTheLine(uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

uint32_t codeOf(const unsigned char* b, std::size_t length) {
    if (length == 2) return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    if (length == 3) return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    return 0x10000;  // four bytes: none of those above
}

// One line whatever the text holds: line ends and other control characters
// as "\n", "\r", "\t" or "\xNN", and so are bytes that make no UTF-8
// character (a text that came unconverted); the characters that act on the
// line as "\uNNNN"; a backslash is doubled, so that a typed "\n" never
// reads as an escaped line end.
std::string escaped(const char* text, std::size_t size) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = b[i];
        if (c >= 0x80) {
            const std::size_t length = utf8CharLength(b + i, size - i);
            if (length > 0 && actsOnTheLine(codeOf(b + i, length))) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(codeOf(b + i, length)));
                out += code;
                i += length;
                continue;
            }
            if (length > 0) {
                out.append(text + i, length);
                i += length;
                continue;
            }
        } else if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        } else if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        ++i;
    }
    return out;
}

// The count and the line itself, so that the line reads alone, even beside
// the lines of another program writing to the same file.
std::string repeatLine(const Repeats& r) {
    return stamp(r.lastTime) + "last line repeated " + std::to_string(r.count) +
           (r.count == 1 ? " more time: " : " more times: ") + r.last + "\n";
}

// Writes the held count and forgets the line; with the lock held.
void writeRepeats(Repeats& r) {
    if (r.count > 0) {
        const std::string out = repeatLine(r);
        writeOut(out.data(), out.size());
    }
    r.last.clear();
    r.count = 0;
}

void writeHeldRepeats() {
    // Named, so that a look at the process's threads tells it apart.
    pthread_setname_np(pthread_self(), "log repeats");
    Repeats& r = repeats();
    std::unique_lock<std::mutex> lock(r.lock);
    for (;;) {
        r.held.wait(lock, [&r] { return r.count > 0 && r.wait.count() > 0; });
        const auto due = r.lastCame + r.wait;
        if (std::chrono::steady_clock::now() < due) {
            r.held.wait_until(lock, due);
            continue;
        }
        writeRepeats(r);
    }
}

// The timed form of one line of `size` bytes; `content` false when the line
// is blank, whatever its tag.
void writeTimed(const char* text, std::size_t size, bool content) {
    // The game's texts end in line ends of their own; the line has its one.
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r')) --size;
    if (!content || blank(text, size)) return;
    const std::string line = escaped(text, size);
    const std::time_t when = now();
    Repeats& r = repeats();
    std::lock_guard<std::mutex> guard(r.lock);
    if (line == r.last) {
        ++r.count;
        r.lastTime = when;
        r.lastCame = std::chrono::steady_clock::now();
        if (!r.writerStarted) {
            r.writerStarted = true;
            std::thread(writeHeldRepeats).detach();
        }
        // Only a count that starts needs the writer woken: one already
        // counting sleeps to its due time and, woken there, waits again for
        // the later one. A wake-up per repeat cost a busy server a thread
        // switch for every line.
        if (r.count == 1) r.held.notify_one();
        return;
    }
    writeRepeats(r);
    const std::string out = stamp(when) + line + "\n";
    r.last = line;
    writeOut(out.data(), out.size());
}

// What the timed form holds back is written however the program ends on its
// own: at exit and at quick_exit here, before it hands over to another
// program in spawnProgram, and by hand before an _exit.
void flushAtEnd() { flushLog(); }

void flushAtEveryEnd() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        std::atexit(flushAtEnd);
        std::at_quick_exit(flushAtEnd);
    });
}

}  // namespace

void logPrint(const char* tag, const char* format, ...) {
    char message[kLogMessageMax + 1];
    std::memset(message, 0, sizeof message);
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    if (!tag) tag = "";

    // A line buffer as small as the message buffer would let a long message
    // overrun it; this one holds a whole message beside any ordinary tag, and
    // a line that still does not fit keeps its tag and cuts the message.
    char line[kLogLineMax + 3];  // the two line ends and the terminator
    std::memset(line, 0, sizeof line);
    const std::size_t room = kLogLineMax;
    const std::size_t tagLen = std::strlen(tag);
    int length = 0;
    if (tagLen + 2 <= room) {
        const std::size_t messageLen = std::min(std::strlen(message), room - tagLen - 2);
        length = std::snprintf(line, sizeof line, "%s: %.*s\n\n", tag, static_cast<int>(messageLen), message);
    } else {
        length = std::snprintf(line, sizeof line, "%.*s: \n\n", static_cast<int>(room - 2), tag);
    }
    if (length <= 0) return;
    const std::size_t size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
    if (sTimed.load()) {
        // The line without its two line ends; a tag says something even
        // beside an empty message, but a blank tag and message say nothing.
        writeTimed(line, size - 2, !blank(tag, tagLen) || !blank(message, std::strlen(message)));
        return;
    }
    // One write for the whole line and both line ends, so that lines logged
    // from several threads at once never mix; then the flush of std::endl.
    writeOut(line, size);
}

void logLine(const std::string& text) {
    if (sTimed.load()) {
        writeTimed(text.data(), text.size(), true);
        return;
    }
    const std::string line = text + "\n";
    writeOut(line.data(), line.size());
}

void setLogStyle(LogStyle style) {
    const bool timed = style == LogStyle::kTimed;
    if (timed && !sTimed.exchange(true)) flushAtEveryEnd();
    if (!timed) {
        flushLog();
        sTimed.store(false);
    }
}

void setLogClock(LogClock clock) { sClock.store(clock); }

bool setLogFile(const std::string& path, std::size_t maxBytes, int keep) {
    Rotation& r = rotation();
    std::lock_guard<std::mutex> guard(r.lock);
    if (path.empty()) {
        r.maxBytes = 0;
        return true;
    }
    std::size_t size = 0;
    if (!openAsOutput(path, &size)) return false;
    r.path = path;
    r.maxBytes = maxBytes;
    r.keep = std::max(0, keep);
    r.written = size;
    rotateIfFull(r);
    return true;
}

void setLogRepeatWait(std::chrono::milliseconds wait) {
    Repeats& r = repeats();
    std::lock_guard<std::mutex> guard(r.lock);
    r.wait = wait;
    r.held.notify_one();
}

void flushLog() {
    Repeats& r = repeats();
    std::lock_guard<std::mutex> guard(r.lock);
    writeRepeats(r);
}

}  // namespace Korrin
