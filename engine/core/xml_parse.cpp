// engine/core/xml_parse.cpp
#include "engine/core/xml_parse.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace Korrin {

namespace {

// Longer than any step TinyXML takes from the last byte of the text (a UTF-8
// sequence announces at most 4 bytes), with room to spare.
constexpr std::size_t kPadding = 16;

void keepWhiteSpace() {
    static std::once_flag once;
    std::call_once(once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

}  // namespace

bool parseXml(TiXmlDocument& document, const char* data, std::size_t size, TiXmlEncoding encoding) {
    keepWhiteSpace();
    // TinyXML reads text up to its first NUL; nothing behind it may be reached.
    const void* nul = data ? std::memchr(data, '\0', size) : nullptr;
    if (nul) size = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
    std::string padded;
    padded.reserve(size + kPadding);
    if (data) padded.assign(data, size);
    padded.append(kPadding, '\0');
    document.Clear();
    document.Parse(padded.c_str(), nullptr, encoding);
    // On an error the document keeps what TinyXML read before the fault.
    return !document.Error();
}

bool parseXml(TiXmlDocument& document, const std::string& text, TiXmlEncoding encoding) {
    return parseXml(document, text.data(), text.size(), encoding);
}

bool loadXmlFile(TiXmlDocument& document, const std::string& path, TiXmlEncoding encoding) {
    document.Clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text.push_back(bytes[i]);
            continue;
        }
        text.push_back('\n');
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    return parseXml(document, text, encoding);
}

}  // namespace Korrin
