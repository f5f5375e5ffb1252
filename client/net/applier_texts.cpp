// client/net/applier_texts.cpp
#include "client/net/applier_texts.h"

#include "client/game/text_converters.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace Korrin {

// Walks the format byte by byte, copying plain bytes and pairing each printf-style directive with
// the next argument. A number is printed by snprintf with that single directive as its format,
// while a text is appended directly, and cutGbkText then trims the whole result. Looking for '%'
// bytewise suits GBK because its trail bytes start at 0x40, above '%' (0x25). utf8ToGbkText stands
// apart and converts through a temporary buffer.
std::string fillUiText(const char* format, std::initializer_list<TextArg> args, std::size_t size) {
    std::string out;
    const TextArg* next = args.begin();
    const char* p = format ? format : "";
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // %[flags][width][.precision]conversion
        const char* start = p++;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        // Zero when the text ends inside a directive, as in "50%": the length then leaves out the
        // terminator and p stays on it, so the fragment is copied and the loop ends.
        const char conversion = *p;
        const std::size_t directiveLength = static_cast<std::size_t>(p - start) + (conversion ? 1 : 0);
        const std::string directive(start, directiveLength);
        p += conversion ? 1 : 0;
        // Widths and precisions beyond two digits are not ours to honour.
        const bool sane = directiveLength <= 8;
        // Eight bytes still admit "%999999d"; snprintf then truncates at 511 characters instead of
        // overrunning the array.
        char piece[512];
        bool used = false;
        if (sane && next != args.end()) {
            if ((conversion == 'd' || conversion == 'i') && next->kind == TextArg::kInt) {
                std::snprintf(piece, sizeof piece, directive.c_str(), next->number);
                used = true;
            } else if (conversion == 'f' && next->kind == TextArg::kFloat) {
                std::snprintf(piece, sizeof piece, directive.c_str(), next->real);
                used = true;
            } else if (conversion == 's' && next->kind == TextArg::kText) {
                // Appended whole, so "%-10s" gets no padding and a long text is not limited by
                // piece.
                out += next->text;
                ++next;
                continue;
            }
        }
        if (used) {
            out += piece;
            ++next;
        } else {
            // The argument is not consumed: "%s %d" with the single number 5 gives "%s 5".
            out += directive;
        }
    }
    // A size of 0 means no cut at all.
    return size > 0 ? cutGbkText(std::move(out), size - 1) : out;
}

std::string utf8ToGbkText(const char* utf8, std::size_t size) {
    if (!utf8 || size == 0) return std::string();
    std::vector<char> gbk(size, 0);
    uft8ToGbk(static_cast<int>(size), utf8, gbk.data());
    gbk[size - 1] = 0;
    return gbk.data();
}

std::string cutGbkText(std::string text, std::size_t budget) {
    if (text.size() > budget) {
        int characters = 0;
        text.resize(static_cast<std::size_t>(
            gbkByteCount(characters, text.data(), static_cast<int>(text.size()), static_cast<int>(budget))));
    }
    return text;
}

}  // namespace Korrin
