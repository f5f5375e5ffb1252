// The reply stream of a resource download (status line, header, body) fed to
// the request's onReceive in pieces whose sizes come from the input, the way
// the socket client hands them over: kept bytes stay at the buffer's front.
#include "client/update/update_request.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    // The download writes into the working folder: give it one of its own,
    // in memory.
    char dir[] = "/dev/shm/update_reply_fuzz_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint32_t seed = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    // No resume state may carry over from one input to the next.
    std::remove("cache/f.bk.cah");
    Korrin::GUpdateRequest request;
    if (!request.buildRequest("http://127.0.0.1:8080/f", ".\\cache\\f.bk", 1.05f)) std::abort();

    int capacity = 4096;
    char* buffer = new char[capacity + 1];
    int used = 0;
    bool done = false;
    size_t at = 0;
    while (at < size && !done) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 700;
        const size_t room = static_cast<size_t>(capacity - used);
        if (piece > room) piece = room;
        if (piece > size - at) piece = size - at;
        std::memcpy(buffer + used, data + at, piece);
        at += piece;
        const int length = used + static_cast<int>(piece);
        buffer[length] = 0;
        used = 0;
        if (!request.onReceive(&buffer, length, &used, &done, &capacity)) break;
        if (used < 0 || used >= capacity) std::abort();
    }
    delete[] buffer;
    if (request.range() > request.size()) std::abort();
    return 0;
}
