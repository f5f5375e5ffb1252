// The password cipher: the shared DES tables against the published test
// vector, the protocol's own bit order and missing final exchange, its
// inverse, and the widened, padded, twice percent-encoded password text.
#include "protocol/password_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace Korrin;

namespace {

std::string hex(const uint8_t* bytes, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Undoes one percent-encoding pass.
std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' counts as an escape only with two characters after it; one nearer the end is
        // copied as it stands. Skipping two here plus the loop's own step passes all three
        // characters, so "%2541" becomes "%41", and a second pass makes that "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// EncryptPwd's text is released with free, so it is copied first. A null result turns into "",
// which a test cannot tell from an empty text; the null case is therefore checked on EncryptPwd
// directly.
std::string encrypted(const char* password, const char* key) {
    char* text = EncryptPwd(password, key);
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

// The raw cipher bytes behind an EncryptPwd text.
std::string cipherBytes(const std::string& text) { return percentDecode(percentDecode(text)); }

// Takes the bytes by value and decrypts its own copy in place, each block by itself. A key text
// under eight characters is filled up with zeros, a longer one is cut to eight, and a tail shorter
// than a block stays undecrypted.
std::string decrypted(std::string bytes, const char* keyText) {
    uint8_t key[8] = {};
    std::memcpy(key, keyText, std::min<std::size_t>(8, std::strlen(keyText)));
    DesCipher cipher;
    cipher.desSetKey(key);
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        cipher.desDecryptBlock(reinterpret_cast<uint8_t*>(&bytes[at]));
    }
    return bytes;
}

}  // namespace

TEST(PasswordCipher, SharedTablesGiveThePublishedDesVector) {
    const uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    uint8_t block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // The standard variant has to be asked for; a DesCipher made without an argument is the
    // protocol's.
    DesCipher standard(DesCipher::Variant::Standard);
    standard.desSetKey(key);
    standard.desEncryptBlock(block);
    EXPECT_EQ(hex(block, 8), "85E813540F0AB405");
    standard.desDecryptBlock(block);
    EXPECT_EQ(hex(block, 8), "0123456789ABCDEF");
}

TEST(PasswordCipher, ProtocolVariantDiffersFromStandardDesAndIsItsOwnInverse) {
    const uint8_t zeroKey[8] = {};
    uint8_t standardBlock[8] = {};
    uint8_t protocolBlock[8] = {};
    DesCipher standard(DesCipher::Variant::Standard);
    DesCipher protocol;
    standard.desSetKey(zeroKey);
    protocol.desSetKey(zeroKey);
    standard.desEncryptBlock(standardBlock);
    protocol.desEncryptBlock(protocolBlock);
    EXPECT_EQ(hex(standardBlock, 8), "8CA64DE9C1B123A7");
    EXPECT_NE(hex(protocolBlock, 8), hex(standardBlock, 8));

    // A fixed seed, so a failing round comes back with the same key and block on the next run.
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        uint8_t key[8];
        uint8_t block[8];
        for (auto& b : key) b = static_cast<uint8_t>(random());
        for (auto& b : block) b = static_cast<uint8_t>(random());
        uint8_t original[8];
        std::memcpy(original, block, 8);
        // The same object is given a new key each round, so anything left over from the previous
        // key would break the round trip.
        protocol.desSetKey(key);
        protocol.desEncryptBlock(block);
        // Without this, a cipher that did nothing would pass the round trip below.
        EXPECT_NE(std::memcmp(block, original, 8), 0);
        protocol.desDecryptBlock(block);
        EXPECT_EQ(std::memcmp(block, original, 8), 0);
    }
}

TEST(PasswordCipher, PasswordsAreWidenedPaddedAndEncodedTwice) {
    const struct {
        const char* password;
        // Two bytes per character plus a two-byte terminator, rounded up to whole blocks of eight:
        // "abc" takes 6 + 2 = 8, "abcd" takes 8 + 2 = 10 and so 16, and the empty password still
        // fills one block.
        std::size_t cipherBytes;
    } cases[] = {{"", 8}, {"abc", 8}, {"abcd", 16}, {"secret7", 16}, {"longer password", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        const std::string text = encrypted(c.password, kLoginKeyText);
        // Only letters, digits and second-pass escapes of '%' ("%25").
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            // The first pass writes a byte such as 0xC4 as "%C4" and the second turns that into
            // "%25C4", so a '%' can only begin "%25".
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || (ch == '%' && text.compare(i, 3, "%25") == 0))
                << text;
        }
        const std::string bytes = cipherBytes(text);
        ASSERT_EQ(bytes.size(), c.cipherBytes);
        std::string widened(c.cipherBytes, '\0');
        // Low byte first, so an ASCII character sits at the even offset with a zero after it; the
        // zeros left at the end are the terminator and the padding.
        for (std::size_t i = 0; c.password[i]; ++i) widened[2 * i] = c.password[i];
        EXPECT_EQ(decrypted(bytes, kLoginKeyText), widened);
        EXPECT_EQ(encrypted(c.password, kLoginKeyText), text);  // no salt, no chaining
    }
}

TEST(PasswordCipher, SessionKeyTextUsesItsFirstEightCharacters) {
    const std::string byKey = encrypted("pay", "ABCDEFGH-rest-of-the-session-key");
    EXPECT_EQ(byKey, encrypted("pay", "ABCDEFGHxxxxxxxx"));
    EXPECT_NE(byKey, encrypted("pay", "ABCDEFGX"));
    // The length is given because the text holds zeros: seven characters written out and the
    // literal's own terminator make the eight.
    EXPECT_EQ(decrypted(cipherBytes(byKey), "ABCDEFGH"), std::string("p\0a\0y\0\0", 8));
    // Identical blocks of the text encrypt alike (ECB).
    const std::string repeated = cipherBytes(encrypted("abcdabcd", kLoginKeyText));
    // "abcd" widens to exactly eight bytes, so its repeat fills the second block with the same
    // bytes.
    EXPECT_EQ(repeated.substr(0, 8), repeated.substr(8, 8));
    EXPECT_EQ(EncryptPwd(nullptr, kLoginKeyText), nullptr);
}

TEST(PasswordCipher, PercentEncodingKeepsOnlyLettersAndDigits) {
    const struct {
        // A std::string rather than a char pointer, so that a case can carry a zero byte.
        std::string in;
        const char* out;
    } cases[] = {{"", ""}, {"aZ09", "aZ09"}, {"a b", "a%20b"}, {"%", "%25"}, {std::string("\0\xff-", 3), "%00%FF%2D"}};
    for (const auto& c : cases) {
        char* out = percentEncode(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size());
        EXPECT_STREQ(out, c.out);
        std::free(out);
    }
    // The low byte comes first, the same order the widened passwords use.
    EXPECT_EQ(wideCharBytes(0x4E2D), std::string("\x2D\x4E", 2));
}

TEST(PasswordCipher, BlockEncryptionPadsAndChecksItsRoom) {
    const uint8_t in[3] = {1, 2, 3};
    uint8_t out[16];
    unsigned length = 0;
    EXPECT_TRUE(Encrypt(in, 3, out, length, sizeof out, in));
    EXPECT_EQ(length, 8u);
    // Raw bytes are neither widened nor terminated here: three bytes are only zero-filled to one
    // block. It decrypts under kLoginKeyText although the last argument was the input.
    EXPECT_EQ(decrypted(std::string(reinterpret_cast<char*>(out), 8), kLoginKeyText), std::string("\1\2\3\0\0\0\0\0", 8));
    // Three bytes need a whole block of eight, more than the room of four; the next two calls are
    // refused for empty input and for a null last argument.
    EXPECT_FALSE(Encrypt(in, 3, out, length, 4, in));
    EXPECT_FALSE(Encrypt(in, 0, out, length, sizeof out, in));
    EXPECT_FALSE(Encrypt(in, 3, out, length, sizeof out, nullptr));
}

// The server reads a registration's password back from its cipher: each
// text's own cipher gives it whole; a cipher cut by a request's field gives
// the characters its whole blocks hold; anything no encryption writes
// (another key, lowercase escapes, a stray byte) is no cipher.
TEST(PasswordCipher, DecryptionGivesBackTheTextOnlyFromItsOwnCipher) {
    for (const std::string text : {"a", "secret1", "12345678", "\xC4\xC1\xB3\xA1pass", "0123456789abcdef"}) {
        char* cipher = EncryptPwd(text.c_str(), kLoginKeyText);
        ASSERT_NE(cipher, nullptr);
        std::string back;
        EXPECT_TRUE(DecryptPwd(cipher, kLoginKeyText, &back)) << text;
        // Compared before the refused cases run, because they share this string and a refused call
        // may still write to it, as the cut cipher below shows.
        EXPECT_EQ(back, text);
        std::string lower = cipher;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return std::tolower(c); });
        // Each row spoils one thing about a good cipher. The added "A" decodes to one extra byte,
        // so the length is no longer whole blocks, and "%G1" is not a hex escape.
        const struct {
            const char* what;
            std::string cipher;
            const char* key;
        } refused[] = {
            {"another key", cipher, "otherkey"},
            {"lowercase escapes", lower, kLoginKeyText},
            {"a stray byte", std::string(cipher) + "A", kLoginKeyText},
            {"a broken escape", std::string(cipher).insert(0, "%G1"), kLoginKeyText},
        };
        for (const auto& r : refused) EXPECT_FALSE(DecryptPwd(r.cipher, r.key, &back)) << text << ": " << r.what;
        std::free(cipher);
    }
    std::string back;
    // Even an empty password encrypts to one block, so an empty text cannot be a cipher.
    EXPECT_FALSE(DecryptPwd("", kLoginKeyText, &back));

    const std::string longText = "abcdefghijklmnopqrstuvwxyz";  // 52 bytes widened: 56 with the padding
    char* cipher = EncryptPwd(longText.c_str(), kLoginKeyText);
    const std::string whole = cipher;
    std::free(cipher);
    // Makes sure the cut below really removes something.
    ASSERT_GT(whole.size(), 149u) << "longer than a request's field keeps";
    EXPECT_FALSE(DecryptPwd(whole.substr(0, 149), kLoginKeyText, &back));
    // A cipher byte takes at most five characters ("%25C4"), so 149 characters hold at least 29
    // bytes: three whole blocks, or twelve characters. The bound of 8 leaves some slack.
    EXPECT_GE(back.size(), 8u) << "what the whole blocks hold";
    // An empty result would match here as well, which is why the size is checked first.
    EXPECT_EQ(longText.compare(0, back.size(), back), 0) << back;
}
