// tests/support/reply_writer.cpp
#include "tests/support/reply_writer.h"

#include "engine/core/byte_writer.h"

namespace TestSupport {

std::string replyHead(uint32_t errorCode, const std::string& sessionKey, uint32_t ret) {
    Korrin::ByteWriter out;
    out.u32be(ret);
    out.zeros(20);
    out.string(fixedField(sessionKey, 32));
    out.u32be(0);
    out.u32be(errorCode);
    return out.take();
}

std::string replyBody(uint32_t errorCode, const std::string& payload) {
    return replyHead(errorCode) + payload;
}

std::string fixedField(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    return field;
}

}  // namespace TestSupport
