// protocol/password_cipher.cpp
#include "protocol/password_cipher.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Korrin {

namespace {

// Entries of this and the following permutation tables count bits from 1, hence the "- 1" wherever
// they are used: output bit i is input bit table[i] - 1.
const uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Undoes kInitialPermutation: that table puts bit 1 at position 40, and the first entry here
// fetches position 40 back to bit 1.
const uint8_t kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38, 6, 46, 14, 54, 22,
    62, 30, 37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11,
    51, 19, 59, 27, 34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens 32 bits to 48, six for each S-box. Neighbouring groups overlap by two bits, and the ends
// wrap: the first group is 32, 1, 2, 3, 4, 5.
const uint8_t kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

const uint8_t kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                  2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Leaves out positions 8, 16, and so on to 64, so one bit of each key byte has no effect: the
// lowest when bits are read highest first, the highest when they are read lowest first. The first
// 28 entries form one half of the key, the other 28 the second.
const uint8_t kPermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                      10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                      63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                      14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

const uint8_t kPermutedChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                                      23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                                      41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                                      44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, the length of a half, so after the sixteenth round both halves are back
// where they began.
const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Each box is four rows of 16 values, stored one row after another.
const uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4,  13, 1,  5, 8,  12,
     6,  9,  3,  2,  15, 13, 8,  10, 1,  3, 15, 4,  2,  11, 6,  7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2,  8, 5,  11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0,  3,  4,  7, 2,  12, 1,  10, 14, 9,  10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5,  2,  8,  4, 3,  15, 0,  6,  10, 1,  13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2, 12, 4, 7,
     13, 1,  5,  0,  15, 10, 3,  9, 8,  6,  4,  2,  1,  11, 10, 13, 7, 8,  15, 9, 12, 5,
     6,  3,  0,  14, 11, 8,  12, 7, 1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8, 0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4, 2,  7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2,  8,  12, 3,  7, 0,  4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8, 13},
    {4,  11, 2,  14, 15, 0,  8, 13, 3, 12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7, 4, 9,
     1,  10, 14, 3,  5,  12, 2, 15, 8, 6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8, 1, 4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9, 3,  14, 5,  0,  12, 7, 1,  15, 13, 8,  10, 3,
     7,  4,  12, 5, 6,  11, 0,  14, 9,  2, 7,  11, 4,  1,  9,  12, 14, 2, 0,  6,  10, 13,
     15, 3,  5,  8, 2,  1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Spreads 8 bytes into 64 entries of 0 or 1. The order matters only inside a byte: 0x80 sets
// bits[0] with msbFirst and bits[7] without. fromBits() must be given the same order to get the
// bytes back.
void toBits(const uint8_t bytes[8], uint8_t bits[64], bool msbFirst) {
    for (int i = 0; i < 64; ++i) {
        const int shift = msbFirst ? 7 - (i % 8) : i % 8;
        bits[i] = (bytes[i / 8] >> shift) & 1;
    }
}

void fromBits(const uint8_t bits[64], uint8_t bytes[8], bool msbFirst) {
    for (int i = 0; i < 8; ++i) bytes[i] = 0;
    for (int i = 0; i < 64; ++i) {
        const int shift = msbFirst ? 7 - (i % 8) : i % 8;
        bytes[i / 8] = static_cast<uint8_t>(bytes[i / 8] | (bits[i] << shift));
    }
}

}  // namespace

// Fills the sixteen round keys that crypt() reads, so it has to run before a block is encrypted or
// decrypted. Both directions share these keys; crypt() takes them in reverse to decrypt.
void DesCipher::desSetKey(const uint8_t key[8]) {
    uint8_t bits[64];
    toBits(key, bits, mVariant == Variant::Standard);
    uint8_t cd[56];
    for (int i = 0; i < 56; ++i) cd[i] = bits[kPermutedChoice1[i] - 1];
    for (int round = 0; round < 16; ++round) {
        // Turns each 28-bit half left by one place per pass. The halves turn separately: the bit
        // leaving cd[0] returns at cd[27], the one leaving cd[28] at cd[55].
        for (int s = 0; s < kShifts[round]; ++s) {
            const uint8_t c0 = cd[0];
            const uint8_t d0 = cd[28];
            std::memmove(cd, cd + 1, 27);
            cd[27] = c0;
            std::memmove(cd + 28, cd + 29, 27);
            cd[55] = d0;
        }
        for (int i = 0; i < 48; ++i) mRoundKeys[round][i] = cd[kPermutedChoice2[i] - 1];
    }
}

// Works on one block in place and leaves the round keys alone. The variant decides three things:
// the bit order within bytes, the bit order of the S-box results, and whether the halves are
// exchanged at the end. Encryption and decryption agree only under the same variant and key.
void DesCipher::crypt(uint8_t block[8], bool decrypt) const {
    const bool standard = mVariant == Variant::Standard;
    uint8_t bits[64];
    toBits(block, bits, standard);
    uint8_t lr[64];
    for (int i = 0; i < 64; ++i) lr[i] = bits[kInitialPermutation[i] - 1];
    uint8_t left[32];
    uint8_t right[32];
    std::memcpy(left, lr, 32);
    std::memcpy(right, lr + 32, 32);
    for (int step = 0; step < 16; ++step) {
        const int round = decrypt ? 15 - step : step;
        // Textbook DES decrypts with the encrypting rounds (its final exchange
        // makes them symmetric); without that exchange the rounds run backwards.
        const uint8_t* input = (decrypt && !standard) ? left : right;
        uint8_t mixed[48];
        for (int i = 0; i < 48; ++i) mixed[i] = input[kExpansion[i] - 1] ^ mRoundKeys[round][i];
        uint8_t substituted[32];
        for (int box = 0; box < 8; ++box) {
            const uint8_t* b = mixed + 6 * box;
            // The outer two of the six bits choose the row, the inner four the column. For 1 0 1 1
            // 0 1 that is row 3, column 6, entry 54, which in the first box is 1; the standard
            // variant stores it as 0 0 0 1, the other as 1 0 0 0.
            const int row = 2 * b[0] + b[5];
            const int column = 8 * b[1] + 4 * b[2] + 2 * b[3] + b[4];
            const uint8_t v = kSBoxes[box][16 * row + column];
            for (int k = 0; k < 4; ++k) {
                substituted[4 * box + k] = standard ? (v >> (3 - k)) & 1 : (v >> k) & 1;
            }
        }
        uint8_t f[32];
        for (int i = 0; i < 32; ++i) f[i] = substituted[kPermutation[i] - 1];
        if (decrypt && !standard) {
            // (L, R) of round i from (L, R) of round i + 1.
            uint8_t previousLeft[32];
            for (int i = 0; i < 32; ++i) previousLeft[i] = right[i] ^ f[i];
            std::memcpy(right, left, 32);
            std::memcpy(left, previousLeft, 32);
        } else {
            uint8_t nextRight[32];
            for (int i = 0; i < 32; ++i) nextRight[i] = left[i] ^ f[i];
            std::memcpy(left, right, 32);
            std::memcpy(right, nextRight, 32);
        }
    }
    uint8_t joined[64];
    // The standard variant exchanges the halves here, which is what lets its decryption run the
    // same rounds with the keys reversed. The other joins them as they stand.
    std::memcpy(joined, standard ? right : left, 32);
    std::memcpy(joined + 32, standard ? left : right, 32);
    for (int i = 0; i < 64; ++i) bits[i] = joined[kFinalPermutation[i] - 1];
    fromBits(bits, block, standard);
}

void DesCipher::desEncryptBlock(uint8_t block[8]) const { crypt(block, false); }
void DesCipher::desDecryptBlock(uint8_t block[8]) const { crypt(block, true); }

// Escapes every byte except ASCII letters and digits, with uppercase digits: "a-1" becomes
// "a%2D1". The result comes from malloc, so it is released with free(), not delete[]; nullptr when
// the allocation fails.
char* percentEncode(const uint8_t* bytes, std::size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    // Room for the worst case, three characters per byte, and the terminator.
    char* out = static_cast<char*>(std::malloc(3 * length + 1));
    if (!out) return nullptr;
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out[n++] = static_cast<char>(c);
        } else {
            out[n++] = '%';
            out[n++] = kHex[c >> 4];
            out[n++] = kHex[c & 15];
        }
    }
    out[n] = 0;
    return out;
}

// Passes null through, which EncryptPwd() relies on when its first encoding could not be
// allocated.
char* percentEncode(const char* text) {
    if (!text) return nullptr;
    return percentEncode(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// Widens the text to two bytes per character, encrypts it block by block and escapes the result
// twice, so a cipher byte 0x2F ends up as "%252F". The caller releases the result with free();
// nullptr on a null argument or a failed allocation.
char* EncryptPwd(const char* text, const char* keyText) {
    if (!text || !keyText) return nullptr;
    uint8_t key[8] = {};
    const std::size_t keyLength = std::strlen(keyText);
    // Only the first 8 bytes of the key text count; a shorter one is filled up with zeros.
    // DecryptPwd() has to build its key in the same way.
    std::memcpy(key, keyText, keyLength < 8 ? keyLength : 8);
    DesCipher cipher;
    cipher.desSetKey(key);
    const std::size_t n = std::strlen(text);
    // Rounds up to whole blocks with at least one zero pair to spare: 3 characters (6 bytes) take
    // 8, 4 characters (8 bytes) take 16, an empty text takes 8. DecryptPwd() finds the end of the
    // text by that zero pair.
    const std::size_t padded = 8 * ((2 * n) / 8 + 1);
    std::vector<uint8_t> widened(padded, 0);
    for (std::size_t i = 0; i < n; ++i) widened[2 * i] = static_cast<uint8_t>(text[i]);
    for (std::size_t at = 0; at < padded; at += 8) cipher.desEncryptBlock(&widened[at]);
    char* once = percentEncode(widened.data(), padded);
    char* twice = percentEncode(once);
    std::free(once);
    return twice;
}

namespace {

// Lowercase digits are refused on purpose of matching percentEncode(), which writes uppercase ones
// only.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// percentEncode undone, up to an escape cut by the end; false on an
// escape it does not write.
bool percentDecode(const std::string& text, std::string* bytes) {
    bytes->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes->push_back(text[i]);
            continue;
        }
        // A complete escape at the very end still passes: for "%41", i + 2 is 2 and the size 3.
        // For "ab%4" decoding stops with "ab".
        if (i + 2 >= text.size()) return true;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        bytes->push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

}  // namespace

// Reverses the steps of EncryptPwd(), then encrypts the result again and accepts the cipher only
// if both match exactly. A false return can still leave characters in text, so callers must go by
// the return value. An empty cipher is refused, since even an empty text encrypts to one block.
bool DecryptPwd(const std::string& cipher, const char* keyText, std::string* text) {
    text->clear();
    std::string once, widened;
    if (!keyText || !percentDecode(cipher, &once) || !percentDecode(once, &widened)) return false;
    // Drops an incomplete last block, which cannot be decrypted; the comparison below then decides
    // whether the cipher is accepted.
    widened.resize(widened.size() / 8 * 8);
    uint8_t key[8] = {};
    const std::size_t keyLength = std::strlen(keyText);
    std::memcpy(key, keyText, keyLength < 8 ? keyLength : 8);
    DesCipher des;
    des.desSetKey(key);
    for (std::size_t at = 0; at < widened.size(); at += 8) des.desDecryptBlock(reinterpret_cast<uint8_t*>(&widened[at]));
    // Takes the low byte of each pair up to the first zero. The high bytes are not looked at here:
    // one that is not zero makes the new encryption differ.
    for (std::size_t i = 0; i + 1 < widened.size() && widened[i] != '\0'; i += 2) text->push_back(widened[i]);
    // Only the one encryption of that text is its cipher: no stray bytes,
    // no other padding, the same letter case of the escapes.
    char* again = EncryptPwd(text->c_str(), keyText);
    const bool same = again && cipher == again;
    std::free(again);
    return same;
}

// Encrypts raw bytes into the caller's buffer, without widening or escaping. On false, out and
// outLength are untouched. The buffers must not overlap, because out is cleared before in is
// copied.
bool Encrypt(const uint8_t* in, unsigned length, uint8_t* out, unsigned& outLength, unsigned outCapacity,
             const uint8_t* key) {
    if (!in || !out || !key || length == 0) return false;
    // Rounds up to whole blocks and, unlike EncryptPwd(), adds nothing to a full one: 13 becomes
    // 16 and 16 stays 16. The zeros that fill the last block are not marked, so the true length
    // cannot be read from the output.
    const unsigned padded = (length + 7u) / 8u * 8u;
    // A length within 7 of the type's maximum wraps round to a small padded size, which the first
    // test catches.
    if (padded < length || padded > outCapacity) return false;
    uint8_t keyBytes[8] = {};
    std::memcpy(keyBytes, kLoginKeyText, std::strlen(kLoginKeyText));
    DesCipher cipher;
    cipher.desSetKey(keyBytes);
    std::memset(out, 0, padded);
    std::memcpy(out, in, length);
    for (unsigned at = 0; at < padded; at += 8) cipher.desEncryptBlock(out + at);
    outLength = padded;
    return true;
}

// Low byte first on any host: 0x4E2D gives 2D 4E. The string has two bytes even when one is zero,
// as for 0x0041, so its size must be used and not a search for a terminator.
std::string wideCharBytes(uint16_t unit) {
    std::string bytes(2, '\0');
    bytes[0] = static_cast<char>(unit & 0xFF);
    bytes[1] = static_cast<char>(unit >> 8);
    return bytes;
}

}  // namespace Korrin
