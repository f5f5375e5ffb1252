// tests/support/update_check_reply.cpp
#include "tests/support/update_check_reply.h"

#include "protocol/byte_writer.h"

namespace TestSupport {

namespace {

// A big-endian byte count, then the bytes without a terminator: "abc" gives 00 00 00 03 61 62 63.
void text(Korrin::ByteWriter& out, const std::string& value) {
    out.u32be(static_cast<uint32_t>(value.size()));
    out.string(value);
}

}  // namespace

std::string matchFilesPayload(float programVersion, float resVersion, const std::vector<Listed>& files,
                              const std::string& notes, const std::string& first) {
    Korrin::ByteWriter out;
    out.f32le(programVersion);
    out.u32be(0);
    out.zeros(50);
    // The signed list precedes the notes, the reverse of the parameter order.
    text(out, first);
    text(out, notes);
    out.u32be(static_cast<uint32_t>(files.size()));
    out.f32le(resVersion);
    for (const Listed& f : files) {
        out.u32be(static_cast<uint32_t>(f.size));
        std::string field = f.md5;
        // The field is fixed at 50 bytes: a 32-character sum gains 18 NULs, and a longer one is
        // cut.
        field.resize(50, '\0');
        out.string(field);
        text(out, f.path);
        text(out, f.url);
        out.u32be(static_cast<uint32_t>(f.type));
    }
    return out.take();
}

}  // namespace TestSupport
