// protocol/utf8_text.cpp
#include "protocol/utf8_text.h"

namespace Korrin {

std::size_t utf8CharLength(const unsigned char* text, std::size_t size) {
    if (size == 0) return 0;
    const unsigned char c = text[0];
    std::size_t length = 0;
    // The second byte's range narrows where a wider form would be overlong,
    // a surrogate or past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c == 0xE0) length = 3, low = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) length = 3;
    else if (c == 0xED) length = 3, high = 0x9F;
    else if (c >= 0xEE && c <= 0xEF) length = 3;
    else if (c == 0xF0) length = 4, low = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) length = 4;
    else if (c == 0xF4) length = 4, high = 0x8F;
    else return 0;
    if (size < length) return 0;
    if (text[1] < low || text[1] > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (text[k] < 0x80 || text[k] > 0xBF) return 0;
    }
    return length;
}

}  // namespace Korrin
