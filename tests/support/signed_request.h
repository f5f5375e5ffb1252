// tests/support/signed_request.h
// Requests as the game puts them on the wire, for tests and fuzz targets
// that speak to the development server: a parameter of any command and any
// body (the game's builders make only good ones), and the content of a
// request, its packet and signature, from any parameter.
// Any thread; no state besides the packets' shared sequence counter.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "client/net/request_params.h"
#include "server/protocol/game_packet.h"

namespace TestSupport {

// A request the builders cannot make: any command, any body. A keyed one
// opens its body with the parameter's session key.
class HandMadeParam : public Korrin::IKeyParam {
public:
    HandMadeParam(uint32_t command, std::string body, bool keyed) : mCommand(command), mBody(std::move(body)), mKeyed(keyed) {}
    bool serialise(unsigned char** packet, unsigned int* length) override {
        if (mKeyed) return packKeyed(mCommand, packet, length, [&](Korrin::ByteWriter& out) { out.string(mBody); });
        return pack(mCommand, packet, length, [&](Korrin::ByteWriter& out) { out.string(mBody); });
    }

private:
    uint32_t mCommand;
    std::string mBody;
    bool mKeyed;
};

// The packet `param` serialises to, without the signature; "" when it builds none.
inline std::string packetOf(Korrin::IParam& param) {
    unsigned char* packet = nullptr;
    unsigned int length = 0;
    if (!param.serialise(&packet, &length)) return std::string();
    const std::string bytes(reinterpret_cast<const char*>(packet), length);
    std::free(packet);
    return bytes;
}

// What the game posts for `param`: the packet and its signature.
inline std::string signedContent(Korrin::IParam& param) {
    const std::string bytes = packetOf(param);
    return bytes.empty() ? bytes : bytes + DevServer::signatureOf(bytes);
}

}  // namespace TestSupport
