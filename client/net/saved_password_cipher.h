// client/net/saved_password_cipher.h
// The cipher of the remembered password: two-key triple DES (encrypt,
// decrypt, encrypt) in ECB mode over 8-byte blocks, with the protocol's DES
// block function (its own bit order, no final exchange of the halves) and
// both keys taken from one fixed key text; the cipher bytes are kept as text,
// two characters '0' to 'G' a byte. Only this code ever reads such a text.
// No shared state (the key schedules are built per call): any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The fixed key text; its zero-padded 16 bytes are key 1 (bytes 0 to 7) and
// key 2 (bytes 8 to 15).
constexpr const char* kSavedPasswordKeyText = "Ckkwsss38829767";

class CDes {
public:
    virtual ~CDes();

    enum Direction { kEncrypt = 0, kDecrypt = 1 };

    // Runs the triple cipher over `length` bytes of `in`, a trailing partial
    // block taken as zero-padded, into `out`, which must have room for
    // `length` rounded up to a multiple of 8. False for a null buffer, a
    // zero length or a direction other than 0 and 1.
    bool Run(uint8_t* out, const uint8_t* in, std::size_t length, int direction);
};

// Two characters a byte: '0' + (v >> 4) and '0' + (v & 15), where v is the
// byte plus 256 below 128 ('@0G?80??' for 00 7F 80 FF).
std::string EncodeCipherText(const uint8_t* bytes, std::size_t count);
// The exact inverse; false (bytes emptied) for a text of odd length.
bool DecodeCipherText(const std::string& text, std::string& bytes);

// The password's GBK bytes (a character GBK lacks becomes "?"), zero-padded
// to whole blocks, enciphered and encoded; "" for "".
std::u16string EncryptPassword(const std::u16string& password);
// The password back: the deciphered bytes up to the first zero, from GBK.
// A text that EncryptPassword cannot have made (odd length, not whole
// blocks, characters beyond one byte) gives "".
std::u16string DecryptPassword(const std::u16string& cipherText);
