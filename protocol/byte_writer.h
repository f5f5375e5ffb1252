// protocol/byte_writer.h
// The bounded writer beside ByteReader: wire requests, file writers and every
// test writer lay their bytes out with it. It grows a std::string, or writes
// into a caller's fixed buffer and refuses (sticky failed()) what would not fit,
// so a builder may write a whole record and check failed() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Korrin {

class ByteWriter {
public:
    // Growing: bytes() holds everything written.
    ByteWriter() = default;
    // Bounded: at most `capacity` bytes go into `buffer`; a write that would
    // pass the end writes nothing and fails.
    ByteWriter(void* buffer, std::size_t capacity)
        : mFixed(static_cast<uint8_t*>(buffer)), mCapacity(buffer ? capacity : 0), mBounded(true) {}

    bool failed() const { return mFailed; }
    std::size_t size() const { return mBounded ? mFixedSize : mGrown.size(); }
    const uint8_t* data() const {
        return mBounded ? mFixed : reinterpret_cast<const uint8_t*>(mGrown.data());
    }
    // The growing form's bytes (empty for the bounded form).
    const std::string& bytes() const { return mGrown; }
    std::string take() { return std::move(mGrown); }

    // The growing form makes room for `count` bytes at once, sparing the
    // steps of growing a byte at a time; nothing for the bounded form.
    void expect(std::size_t count) {
        if (!mBounded) mGrown.reserve(count);
    }

    bool raw(const void* data, std::size_t count) {
        if (!reserve(count)) return false;
        if (count == 0) return true;
        if (mBounded) {
            std::memcpy(mFixed + mFixedSize, data, count);
            mFixedSize += count;
        } else {
            mGrown.append(static_cast<const char*>(data), count);
        }
        return true;
    }
    bool zeros(std::size_t count) {
        if (!reserve(count)) return false;
        if (count == 0) return true;
        if (mBounded) {
            std::memset(mFixed + mFixedSize, 0, count);
            mFixedSize += count;
        } else {
            mGrown.append(count, '\0');
        }
        return true;
    }

    bool u8(uint8_t v) { return raw(&v, 1); }
    bool i8(int8_t v) { return u8(static_cast<uint8_t>(v)); }
    bool u16le(uint16_t v) { return put(v, 2, false); }
    bool u16be(uint16_t v) { return put(v, 2, true); }
    bool i16le(int16_t v) { return u16le(static_cast<uint16_t>(v)); }
    bool i16be(int16_t v) { return u16be(static_cast<uint16_t>(v)); }
    bool u32le(uint32_t v) { return put(v, 4, false); }
    bool u32be(uint32_t v) { return put(v, 4, true); }
    bool i32le(int32_t v) { return u32le(static_cast<uint32_t>(v)); }
    bool i32be(int32_t v) { return u32be(static_cast<uint32_t>(v)); }
    bool u64le(uint64_t v) { return put(v, 8, false); }
    bool u64be(uint64_t v) { return put(v, 8, true); }
    bool i64le(int64_t v) { return u64le(static_cast<uint64_t>(v)); }
    bool i64be(int64_t v) { return u64be(static_cast<uint64_t>(v)); }
    bool f32le(float v) { return u32le(floatBits(v)); }
    bool f32be(float v) { return u32be(floatBits(v)); }

    // The bytes of `text` as they stand, no terminator.
    bool string(const std::string& text) { return raw(text.data(), text.size()); }
    // A fixed-size field of `width` bytes: the text cut to width - 1 bytes,
    // then NUL padding, so the field is always terminated.
    bool fixedString(const std::string& text, std::size_t width) {
        if (width == 0) return true;
        const std::size_t len = text.size() < width ? text.size() : width - 1;
        if (!reserve(width)) return false;
        raw(text.data(), len);
        return zeros(width - len);
    }

private:
    bool reserve(std::size_t count) {
        if (mFailed) return false;
        if (mBounded && count > mCapacity - mFixedSize) { mFailed = true; return false; }
        return true;
    }
    bool put(uint64_t value, int width, bool bigEndian) {
        uint8_t b[8];
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            b[i] = static_cast<uint8_t>(value >> shift);
        }
        return raw(b, static_cast<std::size_t>(width));
    }
    static uint32_t floatBits(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }

    std::string mGrown;
    uint8_t* mFixed = nullptr;
    std::size_t mCapacity = 0;
    std::size_t mFixedSize = 0;
    bool mBounded = false;
    bool mFailed = false;
};

}  // namespace Korrin
