// The 64-byte reply head in front of every payload.
#include "client/net/farm_result.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

class HeadOnly : public Korrin::IFarmResult {
public:
    bool decode(const uint8_t* data, uint32_t length) override {
        uint32_t used = 0;
        success = parseHead(data, length, &used);
        if (used > length) __builtin_trap();
        return success;
    }
    void handle(Korrin::IParam*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so any read past the input is caught.
    uint8_t* copy = new uint8_t[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    HeadOnly head;
    head.decode(copy, static_cast<uint32_t>(size));
    if (std::strlen(head.errorText) > 32 || std::strlen(head.sessionKey) > 32) __builtin_trap();
    delete[] copy;
    return 0;
}
