// tests/support/log_lines.h
// Reading the timed log lines of the game and the server (protocol/log.h):
// each line starts with its time, and a line repeated back to back is
// written once and followed by "last line repeated N more time(s): <line>".
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

namespace TestSupport {

// "YYYY-MM-DD HH:MM:SS " at a line's start.
constexpr std::size_t kLogTimeSize = 20;

inline bool startsWithLogTime(const std::string& text, std::size_t at = 0) {
    static const char kShape[] = "0000-00-00 00:00:00 ";
    if (text.size() < at + kLogTimeSize) return false;
    for (std::size_t i = 0; i < kLogTimeSize; ++i) {
        const char c = text[at + i];
        if (kShape[i] == '0' ? (c < '0' || c > '9') : c != kShape[i]) return false;
    }
    return true;
}

// A line without its time; a line without one as it is.
inline std::string withoutLogTime(const std::string& line) {
    return startsWithLogTime(line) ? line.substr(kLogTimeSize) : line;
}

// Where the text of the line holding `at` starts: past its time, if any.
inline std::size_t lineTextStart(const std::string& log, std::size_t at) {
    const std::size_t start = at == 0 ? 0 : log.rfind('\n', at - 1) + 1;
    return startsWithLogTime(log, start) ? start + kLogTimeSize : start;
}

// How many times a line holding `part` was logged, the repeats of a line
// ("last line repeated N more times: <the line>") counted.
inline std::size_t loggedLines(const std::string& log, const std::string& part) {
    static const std::string kRepeated = "last line repeated ";
    std::size_t count = 0;
    for (std::size_t start = 0; start < log.size();) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string text = withoutLogTime(log.substr(start, end - start));
        if (text.rfind(kRepeated, 0) == 0) {
            const std::size_t line = text.find(": ");
            if (line != std::string::npos && text.find(part, line + 2) != std::string::npos)
                count += std::strtoul(text.c_str() + kRepeated.size(), nullptr, 10);
        } else if (text.find(part) != std::string::npos) {
            ++count;
        }
        start = end + 1;
    }
    return count;
}

}  // namespace TestSupport
