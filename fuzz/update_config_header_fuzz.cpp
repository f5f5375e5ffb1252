// The update address in the header of ".\config.ini": any bytes, any length.
// The address found must end inside the bytes given, before the header's end.
#include "client/update/updater.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so a read past the bytes is caught.
    unsigned char* copy = new unsigned char[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    std::string url;
    if (Updater::urlFromConfigHeader(copy, size, &url)) {
        if (Updater::kUpdateURLOffset + url.size() >= size) __builtin_trap();
        if (Updater::kUpdateURLOffset + url.size() >= Updater::kConfigHeaderBytes) __builtin_trap();
        if (url.find('\0') != std::string::npos) __builtin_trap();
    }
    delete[] copy;
    return 0;
}
