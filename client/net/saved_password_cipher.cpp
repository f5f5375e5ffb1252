/*
 * Turns a password into text that can be stored, and back. EncryptPassword converts it to GBK,
 * pads it, runs it through CDes and spells the cipher bytes as characters; DecryptPassword walks
 * the same path backwards and checks the text before deciphering. Both directions depend on the
 * same key text, block size and character coding, so changing one of these makes texts already
 * stored unreadable. Text that fails a check is logged and gives an empty password.
 */
#include "client/net/saved_password_cipher.h"

#include <cstring>
#include <vector>

#include "protocol/password_cipher.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

namespace {

constexpr std::size_t kBlock = 8;

void loadKeys(Korrin::DesCipher& key1, Korrin::DesCipher& key2) {
    uint8_t keyBuffer[16] = {};
    // The 15 characters leave the last byte zero. A key text longer than 16 would be copied past
    // the end of the buffer.
    std::memcpy(keyBuffer, kSavedPasswordKeyText, std::strlen(kSavedPasswordKeyText));
    key1.desSetKey(keyBuffer);
    key2.desSetKey(keyBuffer + 8);
}

}  // namespace

CDes::~CDes() = default;

bool CDes::Run(uint8_t* out, const uint8_t* in, std::size_t length, int direction) {
    if (!out || !in || length == 0 || (direction != kEncrypt && direction != kDecrypt)) return false;
    Korrin::DesCipher key1;
    Korrin::DesCipher key2;
    loadKeys(key1, key2);
    const std::size_t n = (length + kBlock - 1) / kBlock * kBlock;
    for (std::size_t at = 0; at < n; at += kBlock) {
        uint8_t block[kBlock] = {};
        // Reads no further than `length`: with 10 bytes, the second block copies 2 and keeps 6
        // zeros, and 16 bytes are written in all.
        std::memcpy(block, in + at, at + kBlock <= length ? kBlock : length - at);
        if (direction == kEncrypt) {
            key1.desEncryptBlock(block);
            key2.desDecryptBlock(block);
            key1.desEncryptBlock(block);
        } else {
            // Undoes the three steps last one first, each with its own key.
            key1.desDecryptBlock(block);
            key2.desEncryptBlock(block);
            key1.desDecryptBlock(block);
        }
        std::memcpy(out + at, block, kBlock);
    }
    return true;
}

std::string EncodeCipherText(const uint8_t* bytes, std::size_t count) {
    std::string text;
    if (!bytes) return text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // Byte 41 (hex) becomes 141: 14 gives 'D' and 1 gives '1', so the text is "D1".
        const unsigned v = bytes[i] < 128 ? bytes[i] + 256u : bytes[i];
        text += static_cast<char>('0' + (v >> 4));
        text += static_cast<char>('0' + (v & 15));
    }
    return text;
}

bool DecodeCipherText(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 2 != 0) return false;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // The 3 cancels the '0' (30 hex) still contained in `low`; the mask drops what is left of
        // the high character's offset and the added 256. "D1" gives 65 * 16 + 49 = 441 hex, cut to
        // 41.
        const int high = static_cast<unsigned char>(text[i]) - 3;
        const int low = static_cast<unsigned char>(text[i + 1]);
        bytes += static_cast<char>(static_cast<uint8_t>((high * 16 + low) & 0xFF));
    }
    return true;
}

std::u16string EncryptPassword(const std::u16string& password) {
    std::string plain;
    Platform::utf16ToGbk(password.substr(0, password.find(u'\0')), plain, Platform::Unmappable::kQuestionMark);
    if (plain.empty()) return std::u16string();
    const std::size_t n = (plain.size() + kBlock - 1) / kBlock * kBlock;
    plain.resize(n, '\0');
    std::vector<uint8_t> cipher(n);
    CDes des;
    des.Run(cipher.data(), reinterpret_cast<const uint8_t*>(plain.data()), n, CDes::kEncrypt);
    const std::string text = EncodeCipherText(cipher.data(), n);
    return std::u16string(text.begin(), text.end());
}

std::u16string DecryptPassword(const std::u16string& cipherText) {
    std::string text;
    text.reserve(cipherText.size());
    for (char16_t unit : cipherText) {
        // Refused before narrowing, since a unit such as 0141 (hex) would otherwise be cut to 41
        // and pass for a valid character.
        if (unit > 0x7F) {
            Korrin::logPrint("CDes", "saved password text holds a character beyond one byte");
            return std::u16string();
        }
        text += static_cast<char>(unit);
    }
    std::string bytes;
    // A block is 16 characters; 18 characters decode to 9 bytes and are refused.
    if (!DecodeCipherText(text, bytes) || bytes.size() % kBlock != 0) {
        Korrin::logPrint("CDes", "saved password text of %zu characters is no whole number of blocks",
                         cipherText.size());
        return std::u16string();
    }
    // Empty text passes the block check, but Run refuses a zero length.
    if (bytes.empty()) return std::u16string();
    std::string plain(bytes.size(), '\0');
    CDes des;
    des.Run(reinterpret_cast<uint8_t*>(&plain[0]), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
            CDes::kDecrypt);
    // Drops the zero padding. A password that fills its last block has none, and strlen then stops
    // at the string's own terminator.
    plain.resize(std::strlen(plain.c_str()));
    std::u16string password;
    Platform::gbkToUtf16(plain, password, Platform::Unmappable::kQuestionMark);
    return password;
}
