// The restart list as ZorvoRanchUpdate reads it: any bytes either refuse the
// whole list or give pairs whose every path stays inside the program's
// folder (relative, no ".." component, no control byte, a file name).
#include "client/update/hand_over.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void checkInside(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) std::abort();
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) std::abort();
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") std::abort();
        if (slash == std::string::npos) {
            if (part.empty() || part == ".") std::abort();
            break;
        }
        start = slash + 1;
    }
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F || c == ',') std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<HandOver::Pair> pairs;
    std::string why;
    if (!HandOver::readList(text, &pairs, &why)) {
        if (why.empty() || !pairs.empty()) std::abort();
        return 0;
    }
    if (pairs.empty()) std::abort();
    for (const HandOver::Pair& pair : pairs) {
        checkInside(pair.temporary);
        checkInside(pair.destination);
    }
    return 0;
}
