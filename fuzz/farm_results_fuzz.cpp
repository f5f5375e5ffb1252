// Every result class of the command table decodes the same input. The first
// byte chooses what stands in front of the rest: nothing (the rest is the
// whole body), or a complete head with ErrorCode 10000, 10044 or 10004, so
// the payload readers are reached at once.
#include "client/net/farm_result.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void putBe32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

std::vector<uint8_t> bodyOf(const uint8_t* data, size_t size) {
    std::vector<uint8_t> body;
    if (size == 0) return body;
    static const uint32_t kCodes[] = {0, 10000, 10044, 10004};
    const uint32_t code = kCodes[data[0] % 4];
    if (code != 0) {
        putBe32(&body, 0);
        body.insert(body.end(), 20, 0);
        body.insert(body.end(), 32, 'k');
        putBe32(&body, 0);
        putBe32(&body, code);
    }
    body.insert(body.end(), data + 1, data + size);
    return body;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<Korrin::ResultClassEntry> classes = Korrin::builtInResultClasses();
    const std::vector<uint8_t> body = bodyOf(data, size);
    for (const Korrin::ResultClassEntry& entry : classes) {
        // An exact-size copy, so any read past the body is caught.
        uint8_t* copy = new uint8_t[body.size() ? body.size() : 1];
        if (!body.empty()) std::memcpy(copy, body.data(), body.size());
        Korrin::IFarmResult* result = entry.factory();
        result->decode(copy, static_cast<uint32_t>(body.size()));
        if (std::strlen(result->errorText) > 32 || std::strlen(result->sessionKey) > 32) __builtin_trap();
        result->clear();
        delete result;
        delete[] copy;
    }
    return 0;
}
