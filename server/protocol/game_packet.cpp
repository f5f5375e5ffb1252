// server/protocol/game_packet.cpp
#include "server/protocol/game_packet.h"

#include <cstring>
#include <memory>

#include "protocol/md5.h"
#include "protocol/request_packet.h"
#include "protocol/byte_writer.h"

namespace DevServer {

// Takes a request's bytes apart and puts a reply's together. readRequest cuts the signature off
// the end, reads the header's fields, then checks header and signature, and returns the first
// fault it meets, which faultText words for people. The header bytes it keeps in the request are
// what replyBody echoes, so the request has to outlive the building of its reply.
const char* faultText(PacketFault fault) {
    switch (fault) {
    case PacketFault::None:
        return "ok";
    case PacketFault::TooShort:
        return "packet too short";
    case PacketFault::BadHeader:
        return "bad packet header";
    case PacketFault::BadSignature:
        return "bad signature";
    }
    return "?";
}

std::string GameRequest::sessionKey() const {
    if (body.size() < Korrin::kSessionKeySize) return std::string();
    const std::string field = body.substr(0, Korrin::kSessionKeySize);
    // A shorter key ends at its first NUL; with none, find gives npos and the whole field is kept.
    return field.substr(0, field.find('\0'));
}

Korrin::ByteReader GameRequest::afterKey() const {
    // A body shorter than the key gives an empty reader at its end, not one that starts past it.
    const std::size_t start = body.size() < Korrin::kSessionKeySize ? body.size() : Korrin::kSessionKeySize;
    return Korrin::ByteReader(body.data() + start, body.size() - start);
}

// MD5 over the packet with the salt appended, so the order of the two matters.
std::string signatureOf(const std::string& packet) {
    std::string signed_ = packet;
    signed_.append(reinterpret_cast<const char*>(Korrin::kRequestSigningSalt), sizeof Korrin::kRequestSigningSalt);
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(signed_.data()), static_cast<unsigned>(signed_.size()));
    md5.finalize();
    std::unique_ptr<unsigned char[]> digest(md5.raw_digest());
    return std::string(reinterpret_cast<const char*>(digest.get()), Korrin::kSignatureSize);
}

PacketFault readRequest(const std::string& content, GameRequest* out) {
    out->header.assign(Korrin::kRequestHeaderSize, '\0');
    // Also keeps the subtraction below from wrapping round on short content.
    if (content.size() < Korrin::kRequestHeaderSize + Korrin::kSignatureSize) return PacketFault::TooShort;
    const std::string packet = content.substr(0, content.size() - Korrin::kSignatureSize);
    out->header = packet.substr(0, Korrin::kRequestHeaderSize);
    Korrin::ByteReader in(packet.data(), packet.size());
    const uint16_t magic = in.u16be();
    const uint16_t version = in.u16be();
    out->command = in.u32be();
    // This word is not used, but it has to be read for the next two to come from their own
    // offsets.
    in.u32be();
    const uint32_t bodyLength = in.u32be();
    out->sequence = in.u32be();
    out->body = packet.substr(Korrin::kRequestHeaderSize);
    // Tested only after the fields are filled, so a caller still has command and sequence of a
    // refused packet.
    if (magic != Korrin::kRequestMagic || version != Korrin::kRequestVersion || bodyLength != out->body.size())
        return PacketFault::BadHeader;
    if (signatureOf(packet) != content.substr(packet.size())) return PacketFault::BadSignature;
    return PacketFault::None;
}

std::string fixedField(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    // The cut counts bytes, and a text that fills the width has no closing NUL.
    field.resize(width, '\0');
    return field;
}

std::string replyBody(const GameRequest& request, uint32_t errorCode, const std::string& sessionKey,
                      const std::string& payload) {
    // Both fields are forced to their width, so the payload starts at byte 64 (4 + 20 + 32 + 4 +
    // 4) even for an empty key.
    Korrin::ByteWriter w;
    w.u32be(0);
    w.string(fixedField(request.header, Korrin::kRequestHeaderSize));
    w.string(fixedField(sessionKey, Korrin::kSessionKeySize));
    w.u32be(0);
    w.u32be(errorCode);
    w.string(payload);
    return w.take();
}

}  // namespace DevServer
