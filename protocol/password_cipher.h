// protocol/password_cipher.h
// The password cipher of the protocol: a DES block cipher in ECB mode with the
// published tables but its own bit order (least significant bit first, S-box
// outputs likewise) and no exchange of the halves after the last round; and
// the twice percent-encoded form in which passwords travel. Every call keeps
// its own cipher state, so any thread may encrypt at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Korrin {

// The key text of the login and registration requests (its NUL is the
// eighth key byte).
constexpr const char* kLoginKeyText = "k2=q=4w";

class DesCipher {
public:
    // Standard is textbook DES (most significant bit first, the final
    // exchange of the halves); it exists to check the shared tables.
    enum class Variant { Protocol, Standard };

    explicit DesCipher(Variant variant = Variant::Protocol) : mVariant(variant) {}
    void desSetKey(const uint8_t key[8]);
    void desEncryptBlock(uint8_t block[8]) const;
    void desDecryptBlock(uint8_t block[8]) const;

private:
    void crypt(uint8_t block[8], bool decrypt) const;

    Variant mVariant;
    uint8_t mRoundKeys[16][48] = {};
};

// Letters and digits stay, every other byte becomes "%XX" (uppercase hex).
// A new malloc'd text; the caller frees it with free.
char* percentEncode(const uint8_t* bytes, std::size_t length);
char* percentEncode(const char* text);

// The text widened to two bytes a character, zero-padded to the next whole
// block (always at least one zero byte), encrypted block by block with the
// first 8 bytes of keyText, then percent-encoded twice. A new malloc'd text
// (free it with free); null for a null text or key.
char* EncryptPwd(const char* text, const char* keyText);

// The text `cipher` is EncryptPwd's output for, under keyText. False when no
// text encrypts to exactly `cipher`; `text` then holds what the whole blocks
// at its start decode to (a cipher cut short by a request's field gives the
// password's first characters).
bool DecryptPwd(const std::string& cipher, const char* keyText, std::string* text);

// Encrypts `length` bytes in 8-byte blocks with the login key text, zero-padding
// a trailing partial block, into `out` (room for `outCapacity` bytes); sets
// outLength. False for a null or empty argument or an output too small.
bool Encrypt(const uint8_t* in, unsigned length, uint8_t* out, unsigned& outLength, unsigned outCapacity,
             const uint8_t* key);

// The two bytes of one UTF-16 unit, low byte first.
std::string wideCharBytes(uint16_t unit);

}  // namespace Korrin
