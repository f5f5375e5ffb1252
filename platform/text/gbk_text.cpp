#include "platform/text/gbk_text.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace Platform {
namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16 = "UTF-16BE";
constexpr bool kBigEndian = true;
#else
constexpr const char* kUtf16 = "UTF-16LE";
constexpr bool kBigEndian = false;
#endif
constexpr const char* kGbk = "CP936";
constexpr const char* kUtf8 = "UTF-8";

enum Route { kGbkToUtf16, kUtf16ToGbk, kUtf8ToUtf16, kUtf16ToUtf8, kRouteCount };

struct RouteInfo {
    const char* from;
    const char* to;
    std::size_t sourceUnit;  // bytes skipped past a bad character
};

constexpr RouteInfo kRoutes[kRouteCount] = {
    {kGbk, kUtf16, 1}, {kUtf16, kGbk, 2}, {kUtf8, kUtf16, 1}, {kUtf16, kUtf8, 2},
};

// iconv descriptors carry shift state and are not safe to share between
// threads, so every thread keeps its own, opened on first use.
class ThreadConverters {
public:
    ~ThreadConverters() {
        for (iconv_t& cd : mHandles) {
            if (cd != invalid()) iconv_close(cd);
        }
    }
    iconv_t get(Route route) {
        iconv_t& cd = mHandles[route];
        if (cd == invalid()) cd = iconv_open(kRoutes[route].to, kRoutes[route].from);
        if (cd != invalid()) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
    iconv_t mHandles[kRouteCount] = {invalid(), invalid(), invalid(), invalid()};
};

iconv_t converter(Route route) {
    thread_local ThreadConverters converters;
    return converters.get(route);
}

char16_t unitAt(const char* bytes) {
    char16_t unit;
    std::memcpy(&unit, bytes, 2);
    return unit;
}

// A high surrogate followed by a low one, in native byte order.
bool isSurrogatePair(const char* bytes) {
    const char16_t high = unitAt(bytes);
    const char16_t low = unitAt(bytes + 2);
    return high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF;
}

// Converts exactly the given bytes; `out` receives the target bytes.
bool runIconv(Route route, const void* data, std::size_t size, std::string& out, Unmappable mode) {
    out.clear();
    iconv_t cd = converter(route);
    if (cd == ThreadConverters::invalid()) return false;
    const bool toUtf16 = route == kGbkToUtf16 || route == kUtf8ToUtf16;
    const std::string question = toUtf16 ? std::string(kBigEndian ? "\0?" : "?\0", 2) : std::string("?");

    char* in = const_cast<char*>(static_cast<const char*>(data));
    std::size_t inLeft = size;
    char chunk[1024];
    while (inLeft > 0) {
        char* dst = chunk;
        std::size_t dstLeft = sizeof chunk;
        const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk, sizeof chunk - dstLeft);
        if (rc != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ (not a character, or one the target lacks) or EINVAL (cut
        // at the end).
        if (mode == Unmappable::kRefuse) {
            out.clear();
            return false;
        }
        out += question;
        // A sequence cut by the end of the text is one bad character; so is
        // a UTF-16 surrogate pair (a character outside the 16-bit range).
        std::size_t unit = errno == EINVAL ? inLeft : kRoutes[route].sourceUnit;
        if (errno != EINVAL && unit == 2 && inLeft >= 4 && isSurrogatePair(in)) unit = 4;
        const std::size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = chunk;
    std::size_t dstLeft = sizeof chunk;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(chunk, sizeof chunk - dstLeft);
    return true;
}


std::u16string unitsOf(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    if (!units.empty()) std::memcpy(&units[0], bytes.data(), units.size() * 2);
    return units;
}

}  // namespace

bool gbkPairToUnit(unsigned char lead, unsigned char trail, char16_t& unit) {
    const unsigned char pair[2] = {lead, trail};
    std::string out;
    if (!runIconv(kGbkToUtf16, pair, 2, out, Unmappable::kRefuse) || out.size() != 2) return false;
    std::memcpy(&unit, out.data(), 2);
    return true;
}

int unitToGbk(char16_t unit, unsigned char out[2]) {
    std::string bytes;
    if (!runIconv(kUtf16ToGbk, &unit, 2, bytes, Unmappable::kRefuse)) return 0;
    if (bytes.empty() || bytes.size() > 2) return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

bool gbkToUtf16(const std::string& gbk, std::u16string& out, Unmappable mode) {
    std::string bytes;
    const bool ok = runIconv(kGbkToUtf16, gbk.data(), gbk.size(), bytes, mode);
    out = unitsOf(bytes);
    return ok;
}

bool utf16ToGbk(const std::u16string& text, std::string& out, Unmappable mode) {
    return runIconv(kUtf16ToGbk, text.data(), text.size() * 2, out, mode);
}

bool utf8ToUtf16(const std::string& utf8, std::u16string& out, Unmappable mode) {
    std::string bytes;
    const bool ok = runIconv(kUtf8ToUtf16, utf8.data(), utf8.size(), bytes, mode);
    out = unitsOf(bytes);
    return ok;
}

bool utf16ToUtf8(const std::u16string& text, std::string& out, Unmappable mode) {
    return runIconv(kUtf16ToUtf8, text.data(), text.size() * 2, out, mode);
}

// Through UTF-16, so that a character the target lacks is one "?", not one
// for each of its bytes.
bool utf8ToGbkText(const std::string& utf8, std::string& out, Unmappable mode) {
    std::u16string units;
    out.clear();
    return utf8ToUtf16(utf8, units, mode) && utf16ToGbk(units, out, mode);
}

bool gbkToUtf8Text(const std::string& gbk, std::string& out, Unmappable mode) {
    std::u16string units;
    out.clear();
    return gbkToUtf16(gbk, units, mode) && utf16ToUtf8(units, out, mode);
}

std::string gbkAsUtf8(const std::string& gbk) {
    std::string utf8;
    gbkToUtf8Text(gbk, utf8, Unmappable::kQuestionMark);
    return utf8;
}

std::string utf8AsGbk(const std::string& utf8) {
    std::string gbk;
    utf8ToGbkText(utf8, gbk, Unmappable::kQuestionMark);
    return gbk;
}

}  // namespace Platform
