// server/protocol/request_reader.cpp
#include "server/protocol/request_reader.h"

namespace DevServer {

std::string readCountedText(Korrin::ByteReader& in) {
    const uint32_t length = in.u32be();
    if (length > in.remaining()) {
        in.skip(in.remaining() + 1);  // fails the reader
        return std::string();
    }
    return in.string(length);
}

std::string readFieldText(Korrin::ByteReader& in, std::size_t width) {
    const std::string field = in.string(width);
    return field.substr(0, field.find('\0'));
}

}  // namespace DevServer
