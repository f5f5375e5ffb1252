// protocol/byte_reader.h
// The bounded reader behind every binary format of the system (packs, models,
// images, fonts, configuration tables, wire replies). It never reads past the
// bytes it was given: a read that does not fit yields zeros, sets failed(),
// and every later read fails too (sticky), so a parser may read a whole record
// and check failed() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Korrin {

class ByteReader {
public:
    ByteReader(const void* data, std::size_t size)
        : mData(static_cast<const uint8_t*>(data)), mSize(data ? size : 0) {}

    bool failed() const { return mFailed; }
    std::size_t size() const { return mSize; }
    std::size_t position() const { return mPos; }
    std::size_t remaining() const { return mFailed ? 0 : mSize - mPos; }
    const uint8_t* data() const { return mData; }
    // The bytes at the cursor (valid for remaining() bytes).
    const uint8_t* current() const { return mData + mPos; }

    // Moves the cursor; an offset past the end fails.
    bool seek(std::size_t offset) {
        if (mFailed || offset > mSize) return fail();
        mPos = offset;
        return true;
    }
    bool skip(std::size_t count) {
        if (!has(count)) return fail();
        mPos += count;
        return true;
    }
    // Copies count bytes out; on failure the destination is zero-filled.
    bool bytes(void* out, std::size_t count) {
        if (!has(count)) {
            if (out && count) std::memset(out, 0, count);
            return fail();
        }
        if (count) std::memcpy(out, mData + mPos, count);
        mPos += count;
        return true;
    }

    uint8_t u8() { return static_cast<uint8_t>(take(1, false)); }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16le() { return static_cast<uint16_t>(take(2, false)); }
    uint16_t u16be() { return static_cast<uint16_t>(take(2, true)); }
    int16_t i16le() { return static_cast<int16_t>(u16le()); }
    int16_t i16be() { return static_cast<int16_t>(u16be()); }
    uint32_t u32le() { return static_cast<uint32_t>(take(4, false)); }
    uint32_t u32be() { return static_cast<uint32_t>(take(4, true)); }
    int32_t i32le() { return static_cast<int32_t>(u32le()); }
    int32_t i32be() { return static_cast<int32_t>(u32be()); }
    uint64_t u64le() { return take(8, false); }
    uint64_t u64be() { return take(8, true); }
    int64_t i64le() { return static_cast<int64_t>(u64le()); }
    int64_t i64be() { return static_cast<int64_t>(u64be()); }
    float f32le() { return bitsToFloat(u32le()); }
    float f32be() { return bitsToFloat(u32be()); }

    // A fixed-size text field of `width` bytes, cut at its first NUL.
    std::string fixedString(std::size_t width) {
        if (!has(width)) { fail(); return std::string(); }
        const char* begin = reinterpret_cast<const char*>(mData + mPos);
        const void* nul = std::memchr(begin, 0, width);
        const std::size_t len = nul ? static_cast<const char*>(nul) - begin : width;
        mPos += width;
        return std::string(begin, len);
    }
    // A string of `length` bytes exactly (no terminator expected).
    std::string string(std::size_t length) {
        if (!has(length)) { fail(); return std::string(); }
        std::string s(reinterpret_cast<const char*>(mData + mPos), length);
        mPos += length;
        return s;
    }

private:
    bool has(std::size_t count) const { return !mFailed && count <= mSize - mPos; }
    bool fail() { mFailed = true; return false; }

    uint64_t take(int width, bool bigEndian) {
        if (!has(static_cast<std::size_t>(width))) { fail(); return 0; }
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const uint64_t byte = mData[mPos + (bigEndian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        mPos += static_cast<std::size_t>(width);
        return value;
    }
    static float bitsToFloat(uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    const uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
    bool mFailed = false;
};

}  // namespace Korrin
