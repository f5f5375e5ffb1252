// protocol/log.cpp
#include "protocol/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/text/gbk_text.h"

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
    // One write for the whole line and both line ends, so that lines logged
    // from several threads at once never mix; then the flush of std::endl.
    // The game's texts are GBK; a terminal here reads UTF-8.
    if (length > 0) {
        const std::size_t size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
        if (std::find_if(line, line + size, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) ==
            line + size) {
            std::cout.write(line, static_cast<std::streamsize>(size));
        } else {
            const std::string text = Platform::mixedTextToUtf8(line, size);
            std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
    }
    std::cout.flush();
}

}  // namespace Korrin
