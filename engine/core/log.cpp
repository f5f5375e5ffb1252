#include "engine/core/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace Korrin {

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

    // The line buffer is as small as the message buffer: when tag and message
    // do not both fit, the tag stays whole and the message is cut.
    char line[kLogMessageMax + 1];
    std::memset(line, 0, sizeof line);
    const std::size_t tagLen = std::strlen(tag);
    const std::size_t room = sizeof line - 1;  // leaves the terminator
    if (tagLen + 3 <= room) {
        const std::size_t messageRoom = room - tagLen - 3;  // ": " and "\n"
        const int messageLen = static_cast<int>(std::min(std::strlen(message), messageRoom));
        std::snprintf(line, sizeof line, "%s: %.*s\n", tag, messageLen, message);
    } else {
        std::snprintf(line, sizeof line, "%.*s: \n", static_cast<int>(room - 3), tag);
    }
    std::cout << line << std::endl;
}

}  // namespace Korrin
