// client/net/byte_buffer.cpp
#include "client/net/byte_buffer.h"

#include <cstdlib>
#include <cstring>

namespace Korrin {

namespace {
// Keeps bytes in one heap block that AppendToBuffer enlarges with realloc and ends with a NUL.
// size counts the held bytes without that NUL, while capacity counts the whole block. clear and
// release both leave errorFlags as they are, so a flag set by a failed append outlasts them.
constexpr uint64_t kMinGrowStep = 1024;
}

ByteBuffer::~ByteBuffer() { release(); }

void ByteBuffer::clear() {
    size = 0;
    reserved = 0;
    if (data && capacity > 0) data[0] = 0;
}

void ByteBuffer::release() {
    std::free(data);
    data = nullptr;
    size = 0;
    reserved = 0;
    capacity = 0;
}

uint32_t AppendToBuffer(ByteBuffer* buffer, const void* source, uint32_t length, uint64_t capacityLimit) {
    if (!buffer) return 0;
    if (!source) {
        buffer->errorFlags |= ByteBuffer::kNullSource;
        return 0;
    }
    // 64-bit arithmetic: the room for the NUL must never wrap around.
    const uint64_t needed = static_cast<uint64_t>(buffer->size) + length;
    // Equality grows too, leaving a byte for the NUL: 1000 held plus 24 new needs 1025, not 1024.
    if (needed >= buffer->capacity) {
        // Doubling keeps many small appends linear in the bytes held.
        uint64_t capacity = buffer->capacity * uint64_t(2);
        if (capacity < buffer->capacity + kMinGrowStep) capacity = buffer->capacity + kMinGrowStep;
        if (capacity > capacityLimit) capacity = capacityLimit;
        // One large append can outrun doubling: from 1024, needing 5000, 2048 becomes 5001.
        if (capacity <= needed) capacity = needed + 1;
        void* grown = capacity <= UINT32_MAX ? std::realloc(buffer->data, capacity) : nullptr;
        if (!grown) {
            buffer->errorFlags |= ByteBuffer::kOutOfMemory;
            // A failed realloc leaves the old block allocated, so it is freed here.
            buffer->release();
            return 0;
        }
        buffer->data = static_cast<uint8_t*>(grown);
        buffer->capacity = static_cast<uint32_t>(capacity);
    }
    // The source must not lie inside this buffer, since growing may have moved the block.
    if (length) std::memcpy(buffer->data + buffer->size, source, length);
    buffer->size += length;
    buffer->data[buffer->size] = 0;
    return length;
}

}  // namespace Korrin
