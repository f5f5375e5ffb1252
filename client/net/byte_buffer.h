// client/net/byte_buffer.h
// The transport's growable byte buffer: request text and packet, reply header
// and bodies, and download data. It grows geometrically (at least 1024 bytes
// at a time) and always keeps a NUL behind the held bytes. One thread at a time (the request's owner).
#pragma once

#include <cstdint>

namespace Korrin {

struct ByteBuffer {
    enum : uint32_t { kOutOfMemory = 1, kNullSource = 8 };

    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t reserved = 0;  // reset with size, otherwise unused
    uint32_t capacity = 0;
    uint32_t errorFlags = 0;

    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Empties the buffer, keeping its block.
    void clear();
    // Frees the block.
    void release();
};

// Appends `length` bytes and returns length; 0 on failure (null source:
// flag 8; no memory or a size past 4 GiB: flag 1 and the buffer emptied).
// Growth never takes the block past `capacityLimit` bytes unless the held
// bytes and their NUL need more.
uint32_t AppendToBuffer(ByteBuffer* buffer, const void* source, uint32_t length,
                        uint64_t capacityLimit = UINT32_MAX);

}  // namespace Korrin
