// HTTP replies of the game server (header, Content-Length or chunked body,
// gzip) fed to a request in reads whose sizes come from the input.
#include "client/net/farm_request.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the read size, as a socket would cut the stream.
    const size_t step = 1 + data[0] % 64;
    data += 1;
    size -= 1;
    Korrin::GFarmRst request;
    bool done = false;
    for (size_t at = 0; at < size && !done; at += step) {
        const size_t n = size - at < step ? size - at : step;
        int capacity = 4096;
        char* buffer = new char[capacity + 1];
        std::memcpy(buffer, data + at, n);
        buffer[n] = 0;
        int used = 0;
        const bool ok = request.onReceive(&buffer, static_cast<int>(n), &used, &done, &capacity);
        delete[] buffer;
        if (!ok) return 0;
    }
    if (done && request.compressed()) request.inflateBody();
    const Korrin::ByteBuffer& body = request.replyBody();
    if (body.size) {
        volatile uint8_t edge = body.data[body.size - 1];
        (void)edge;
    }
    return 0;
}
