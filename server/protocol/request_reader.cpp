// server/protocol/request_reader.cpp
#include "server/protocol/request_reader.h"

namespace DevServer {

// Reads request texts, and measures or shortens texts already read. A counted text's length comes
// from the request, so it is held against the bytes left and the caller's bound before anything is
// copied.
std::string readCountedText(Korrin::ByteReader& in, std::size_t most) {
    const uint32_t length = in.u32be();
    if (length > in.remaining() || length > most) {
        in.skip(in.remaining() + 1);  // fails the reader
        return std::string();
    }
    return in.string(length);
}

std::string readFieldText(Korrin::ByteReader& in, std::size_t width) {
    const std::string field = in.string(width);
    return field.substr(0, field.find('\0'));
}

std::string logText(const std::string& text, std::size_t most) {
    if (text.size() <= most) return text;
    // text[cut] is the first byte left out. If a three-byte character starts at 39, a cut at 40
    // moves back to 39.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "…(" + std::to_string(text.size()) + " bytes)";
}

std::size_t typedCharacters(const std::string& utf8) {
    std::size_t units = 0;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing: a one-byte, a two-byte and a four-byte character give 1
        // + 1 + 2 = 4.
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace DevServer
