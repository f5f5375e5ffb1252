// protocol/md5.h
// The MD5 message digest (RFC 1321): request signatures, purchase check
// fields, the log cache's integrity check, file checks of the updater and the
// backup-service signature. A plain value owning no heap memory; one thread at
// a time per object, separate objects are independent.
#pragma once

#include <cstdint>
#include <cstdio>

class MD5 {
public:
    // An empty digest ready for input.
    MD5();
    // Digests the rest of the stream and finalises.
    explicit MD5(FILE* file);

    void update(const unsigned char* input, unsigned int length);
    // Appends the rest of an open stream, read in pieces of 1024 bytes; the
    // stream stays open.
    void update(FILE* file);
    void finalize();

    // New arrays the caller frees with delete[]: the 16 digest bytes, and the
    // 32 lowercase hexadecimal digits with a terminator. Before finalize()
    // both are zero-filled (an empty text) and the misuse is logged.
    unsigned char* raw_digest();
    char* hex_digest();

private:
    void init();

    uint32_t state[4];
    uint32_t count[2];  // message length in bits, low word first
    uint8_t buffer[64];
    uint8_t digest[16];
    uint8_t finalized;
};
