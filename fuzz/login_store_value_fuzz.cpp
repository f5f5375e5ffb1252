// One file of the settings store, as the store reads it.
#include "platform/system/registry_store.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::StoreValueType type;
    std::string payload;
    if (Platform::decodeStoreValue(data, size, type, payload)) {
        // What was read writes back to the same bytes.
        if (Platform::encodeStoreValue(type, payload) != std::string(reinterpret_cast<const char*>(data), size)) {
            __builtin_trap();
        }
    }
    return 0;
}
