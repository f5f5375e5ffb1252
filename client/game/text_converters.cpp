/*
 * Converts zero-terminated text between GBK and UTF-8 in two stages, with 16-bit units in a work
 * buffer between them. gbkToUtf8 chains gbkToUnicode and unicodeToUtf8 over a stack array, while
 * uft8ToGbk decodes through utf8_mbtowc into a heap array before it encodes. gbkByteCount stands
 * apart: it measures GBK bytes by lead and trail ranges and converts nothing.
 */
#include "client/game/text_converters.h"

#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

#include <cstring>
#include <new>

namespace {

// One unit beyond the character limit holds the terminator, so 255 characters fit and a 256th
// makes gbkToUnicode return -1.
constexpr int kWorkUnits = kGbkToUtf8MaxCharacters + 1;

bool isContinuation(unsigned char b) {
    return b >= 0x80 && b <= 0xBF;
}

bool isGbkLead(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

bool isGbkTrail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// Keeps each character's UTF-8 length beside it, so uft8ToGbk can report consumed input for just
// the characters it wrote out.
struct DecodedUnit {
    char16_t unit;
    unsigned char sourceBytes;
};

}  // namespace

int gbkToUnicode(const char* gbk, char16_t* out, int capacity) {
    if (!gbk || !out || capacity < 1) return -1;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(gbk);
    const std::size_t length = std::strlen(gbk);
    int written = 0;
    for (std::size_t i = 0; i < length;) {
        // Keeps the last slot for the terminator: a capacity of 4 takes three characters and
        // refuses a fourth.
        if (written + 1 >= capacity) return -1;
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            out[written++] = b;
            ++i;
            continue;
        }
        if (i + 1 >= length) return -3;
        char16_t unit = 0;
        if (!Platform::gbkPairToUnit(b, bytes[i + 1], unit)) return -3;
        out[written++] = unit;
        i += 2;
    }
    out[written] = 0;
    return written + 1;
}

// A null input gives an empty string and 0, because the loop tests the pointer before reading it.
int unicodeToUtf8(char* out, const char16_t* in) {
    if (!out) return 0;
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    int written = 0;
    for (const char16_t* p = in; p && *p; ++p) {
        const unsigned c = *p;
        if (c < 0x80) {
            dst[written++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            dst[written++] = static_cast<unsigned char>(0xC0 | (c >> 6));
            dst[written++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            // For example 0x63D0 becomes E6 8F 90: the top 4 bits, then 6, then 6.
            dst[written++] = static_cast<unsigned char>(0xE0 | (c >> 12));
            dst[written++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            dst[written++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    dst[written] = 0;
    return written;
}

int utf8_mbtowc(char16_t* unit, const unsigned char* s, int n) {
    if (!unit || !s) return -1;
    if (n < 1) return -2;
    const unsigned char b = s[0];
    if (b < 0x80) {
        *unit = b;
        return 1;
    }
    // 0x80..0xBF are continuation bytes, and 0xC0 or 0xC1 could only encode values below 0x80,
    // which take one byte.
    if (b < 0xC2) return -1;
    if (b < 0xE0) {
        if (n < 2) return -2;
        if (!isContinuation(s[1])) return -1;
        *unit = static_cast<char16_t>(((b & 0x1F) << 6) | (s[1] & 0x3F));
        return 2;
    }
    // The cast to 16 bits strips the lead byte's marker: 0xE6 << 12 is 0xE6000, of which 0x6000
    // stays.
    if (b < 0xF0) {
        if (n < 3) return -2;
        if (!isContinuation(s[1]) || !isContinuation(s[2])) return -1;
        // Overlong form: E0 9F BF would give 0x7FF, which fits in two bytes.
        if (b == 0xE0 && s[1] < 0xA0) return -1;
        *unit = static_cast<char16_t>((b << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
        return 3;
    }
    Korrin::logPrint("utf8_mbtowc", "cann't transfer the utf8 char to unicode!\n");
    return -1;
}

int gbkToUtf8(const char* gbk, char* utf8) {
    if (!gbk || !utf8) return -1;
    char16_t work[kWorkUnits];
    // A broken character's -3 is folded into -1 here, and utf8 is left unwritten.
    if (gbkToUnicode(gbk, work, kWorkUnits) < 0) return -1;
    return unicodeToUtf8(utf8, work);
}

int uft8ToGbk(int capacity, const char* utf8, char* gbk) {
    if (!utf8 || !gbk || capacity < 1) return -1;
    gbk[0] = '\0';
    // The limit counts characters, even single-byte ones: with a capacity of 10, "abcdefgh" yields
    // "abcde" and returns 5.
    const int limit = capacity / 2;
    DecodedUnit* work = new (std::nothrow) DecodedUnit[static_cast<std::size_t>(limit) + 1];
    if (!work) return -1;

    const unsigned char* src = reinterpret_cast<const unsigned char*>(utf8);
    const std::size_t length = std::strlen(utf8);
    std::size_t pos = 0;
    int units = 0;
    while (pos < length && units < limit) {
        const std::size_t left = length - pos;
        char16_t unit = 0;
        const int used = utf8_mbtowc(&unit, src + pos, left < 3 ? static_cast<int>(left) : 3);
        // Nothing has been written yet, so malformed input within the limit leaves gbk empty, even
        // when valid characters came before it.
        if (used < 1) {
            delete[] work;
            return -1;
        }
        work[units].unit = unit;
        work[units].sourceBytes = static_cast<unsigned char>(used);
        ++units;
        pos += static_cast<std::size_t>(used);
    }

    // The terminator needs a byte of its own: a character that would take the
    // last byte stays unconverted, and the consumed count says so.
    unsigned char* dst = reinterpret_cast<unsigned char*>(gbk);
    int written = 0;
    int consumed = 0;
    for (int i = 0; i < units; ++i) {
        // Stops before converting once the buffer is full, so a character GBK lacks beyond that
        // point does not turn a cut into a failure.
        if (written + 1 > capacity - 1) break;
        unsigned char bytes[2] = {0, 0};
        int count = 1;
        if (work[i].unit < 0x80) {
            bytes[0] = static_cast<unsigned char>(work[i].unit);
        } else {
            count = Platform::unitToGbk(work[i].unit, bytes);
            if (count == 0) {
                dst[written] = 0;
                delete[] work;
                return -1;
            }
        }
        // With a capacity of 4, a second double-byte character would need 2 + 2 > 3, so only the
        // first is kept and counted as consumed.
        if (written + count > capacity - 1) break;
        std::memcpy(dst + written, bytes, static_cast<std::size_t>(count));
        written += count;
        consumed += work[i].sourceBytes;
    }
    dst[written] = 0;
    delete[] work;
    return consumed;
}

// A lead byte followed by an invalid trail counts as a single-byte character. With a budget of 3,
// two double-byte characters give 2 and raise counter by one; counter is added to, not reset.
int gbkByteCount(int& counter, const char* bytes, int length, int budget) {
    if (!bytes || length < 1) return 0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    int used = 0;
    for (int i = 0; i < length;) {
        if (isGbkLead(b[i])) {
            if (i == length - 1) break;
            if (isGbkTrail(b[i + 1])) {
                if (used + 2 > budget) break;
                used += 2;
                ++counter;
                i += 2;
                continue;
            }
        }
        // Checked before counting, so the result never passes the budget,
        // also right after a double-byte character that filled it.
        if (used + 1 > budget) break;
        ++counter;
        ++used;
        ++i;
    }
    return used;
}
