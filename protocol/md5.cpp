/*
 * Computes MD5 digests piece by piece, from memory or an open stream. The constructors call
 * init(); update() gathers input in a 64-byte buffer and hands full blocks to transformBlock(),
 * which folds them into the four state words; finalize() pads the message through update() itself
 * and then writes the digest. The bit count also gives the buffer's fill position, so count,
 * buffer and state have to move together. After finalize() the object takes no more input, and
 * only from then on do raw_digest() and hex_digest() return a real digest.
 */
#include "protocol/md5.h"

#include "protocol/log.h"

#include <cstring>

namespace {

const char* const kTag = "MD5";

// Per-round shift amounts.
constexpr uint32_t S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr uint32_t S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr uint32_t S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr uint32_t S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// The other 63 bytes are zero by initialisation. finalize() uses between 1 and 64 bytes from the
// start, so the array cannot be shorter.
const uint8_t kPadding[64] = {0x80};

// Lowest byte first, whatever the host's byte order: 0x67452301 becomes 01 23 45 67. The length
// counts bytes and must be a multiple of 4.
inline void encode(uint8_t* output, const uint32_t* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<uint8_t>(input[i]);
        output[j + 1] = static_cast<uint8_t>(input[i] >> 8);
        output[j + 2] = static_cast<uint8_t>(input[i] >> 16);
        output[j + 3] = static_cast<uint8_t>(input[i] >> 24);
    }
}

inline void decode(uint32_t* output, const uint8_t* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[i] = static_cast<uint32_t>(input[j]) | (static_cast<uint32_t>(input[j + 1]) << 8) |
                    (static_cast<uint32_t>(input[j + 2]) << 16) | (static_cast<uint32_t>(input[j + 3]) << 24);
    }
}

// n must stay within 1 to 31: n = 0 would shift right by 32, which is undefined for a 32-bit
// value. The amounts used here run from 4 to 23.
inline uint32_t rotate_left(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

// A choice bit by bit: where x has a 1 the result takes y's bit, elsewhere z's. G chooses
// likewise, with z selecting between x and y.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Only a changes, and the sums are meant to wrap at 32 bits. The calls in transformBlock() move
// the four words round by one place per step, so the word just computed is the next step's b.
inline void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac) {
    a = rotate_left(a + F(b, c, d) + x + ac, s) + b;
}
inline void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac) {
    a = rotate_left(a + G(b, c, d) + x + ac, s) + b;
}
inline void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac) {
    a = rotate_left(a + H(b, c, d) + x + ac, s) + b;
}
inline void II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac) {
    a = rotate_left(a + I(b, c, d) + x + ac, s) + b;
}

// One 64-byte block into the four state words. File-local with its rounds,
// so that they are inlined into it and it into update(): as members of the
// shared library they would stay calls.
inline void transformBlock(uint32_t state[4], const uint8_t block[64]) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    // Building the words byte by byte lets block point anywhere in the caller's input, with no
    // alignment required.
    decode(x, block, 64);

    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    // Each round reads the sixteen words in its own order: here the index starts at 1 and grows by
    // 5 modulo 16 (1, 6, 11, 0), in the third round from 5 by 3, in the fourth from 0 by 7. A step
    // needs the result of the one before, so none can be moved.
    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    II(a, b, c, d, x[0], S41, 0xf4292244);
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    // Added to the old state, not stored over it, so that the result also depends on the blocks
    // before this one.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof x);
}

}  // namespace

MD5::MD5() {
    init();
}

// A null file adds no input, which leaves the digest of the empty message.
MD5::MD5(FILE* file) {
    init();
    update(file);
    finalize();
}

void MD5::init() {
    finalized = 0;
    count[0] = count[1] = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    std::memset(buffer, 0, sizeof buffer);
    std::memset(digest, 0, sizeof digest);
}

void MD5::update(const unsigned char* input, unsigned int length) {
    if (finalized) {
        Korrin::logPrint(kTag, "Can't update a finalized digest!");
        return;
    }
    if (!input || length == 0) return;

    // Bytes already waiting in the buffer; this must be read before the count moves on.
    unsigned int index = (count[0] >> 3) & 0x3F;
    const uint32_t bits = static_cast<uint32_t>(length) << 3;
    // An unsigned sum smaller than what was added has wrapped, so one is carried into the high
    // word. The next line adds the three bits that the shift pushed out: 2^29 bytes give bits = 0
    // here and 1 there.
    if ((count[0] += bits) < bits) ++count[1];
    count[1] += static_cast<uint32_t>(length) >> 29;

    const unsigned int partLength = 64 - index;
    unsigned int i = 0;
    // With 60 bytes waiting and 100 coming, 4 complete the buffer, 64 are digested straight from
    // the input, and the last 32 are kept at the buffer's start.
    if (length >= partLength) {
        std::memcpy(buffer + index, input, partLength);
        transformBlock(state, buffer);
        for (i = partLength; i + 63 < length; i += 64) transformBlock(state, input + i);
        index = 0;
    }
    std::memcpy(buffer + index, input + i, length - i);
}

void MD5::update(FILE* file) {
    if (!file) return;
    unsigned char piece[1024];
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) {
        update(piece, static_cast<unsigned int>(got));
    }
}

void MD5::finalize() {
    if (finalized) {
        Korrin::logPrint(kTag, "Already finalized this digest!");
        return;
    }
    uint8_t bits[8];
    // Saved before the padding, because update() counts the padding bytes too.
    encode(bits, count, 8);
    const unsigned int index = (count[0] >> 3) & 0x3F;
    // Pads up to 8 bytes short of a block's end, where the length goes, and by at least one byte:
    // index 3 takes 53, index 55 takes 1, and index 56 has no room left for the length, so it
    // takes 64 and fills a further block.
    const unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    update(kPadding, padLength);
    update(bits, 8);
    encode(digest, state, 16);
    std::memset(buffer, 0, sizeof buffer);
    // Set only now, since update() refuses input once it is set.
    finalized = 1;
}

unsigned char* MD5::raw_digest() {
    unsigned char* out = new unsigned char[16]();
    if (!finalized) {
        Korrin::logPrint(kTag, "Can't get digest if you haven't finalized the digest!");
        return out;
    }
    std::memcpy(out, digest, 16);
    return out;
}

char* MD5::hex_digest() {
    char* out = new char[33]();
    if (!finalized) {
        Korrin::logPrint(kTag, "Can't get digest if you haven't finalized the digest!");
        return out;
    }
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High half first: the byte 0x3a gives "3a". The array was zeroed when allocated, so the
        // 33rd character is already the terminator.
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    return out;
}
