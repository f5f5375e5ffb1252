// The remembered-password cipher: the DES tables against published answers,
// fixed vectors computed by a separate implementation of the same triple
// cipher, the text encoding, round trips and texts no encryption makes.
#include "client/net/saved_password_cipher.h"

#include "protocol/password_cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

std::vector<uint8_t> fromHex(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

}  // namespace

// With the published bit order and the final exchange the block function is
// textbook DES: this checks every table the saved-password cipher uses.
TEST(SavedPasswordCipher, BlockFunctionInStandardOrderGivesPublishedAnswers) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},  // "Now is t"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Korrin::DesCipher des(Korrin::DesCipher::Variant::Standard);
        des.desSetKey(fromHex(c.key).data());
        std::vector<uint8_t> block = fromHex(c.plain);
        des.desEncryptBlock(block.data());
        EXPECT_EQ(hex(block.data(), 8), c.cipher);
        des.desDecryptBlock(block.data());
        EXPECT_EQ(hex(block.data(), 8), c.plain);
    }
}

// Expected texts computed by an independent implementation of the triple
// cipher (least significant bit first, no final exchange, key text
// "Ckkwsss38829767").
TEST(SavedPasswordCipher, PasswordsGiveTheIndependentlyComputedTexts) {
    const struct {
        std::u16string password;
        const char* text;
    } cases[] = {
        {u"abc1234", "@2<3F9E=@?@1:5B:"},
        {u"abcd1234", ";4<2<7C;G:E496F:"},
        {u"abcd12345", ";4<2<7C;G:E496F:A99>D9<===@6F5=2"},
        {u"demo123", "9781F=;7E;?19<D:"},
        {u"\u5bc6\u7801" u"1", "@4@6B0=2B989C8:3"},  // GBK C3 DC C2 EB 31
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::u16string text = EncryptPassword(c.password);
        EXPECT_EQ(narrow(text), c.text);
        EXPECT_EQ(DecryptPassword(text), c.password);
        EXPECT_EQ(EncryptPassword(c.password), text) << "the same password, the same text";
    }
}

TEST(SavedPasswordCipher, TextEncodingFollowsTheExampleBothWays) {
    const uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(EncodeCipherText(bytes, 4), "@0G?80??");
    std::string decoded;
    ASSERT_TRUE(DecodeCipherText("@0G?80??", decoded));
    EXPECT_EQ(decoded, std::string("\x00\x7F\x80\xFF", 4));

    std::vector<uint8_t> every(256);
    for (int i = 0; i < 256; ++i) every[i] = static_cast<uint8_t>(i);
    const std::string text = EncodeCipherText(every.data(), every.size());
    ASSERT_EQ(text.size(), 512u);
    for (char ch : text) EXPECT_TRUE(ch >= '0' && ch <= 'G') << ch;
    ASSERT_TRUE(DecodeCipherText(text, decoded));
    EXPECT_EQ(decoded, std::string(every.begin(), every.end()));
}

TEST(SavedPasswordCipher, EveryByteValueRoundTrips) {
    // Each block holds one byte value at every position: every value passes
    // the cipher at each place, and cipher blocks with zero bytes occur.
    CDes des;
    for (int value = 0; value < 256; ++value) {
        uint8_t plain[16];
        std::memset(plain, value, sizeof plain);
        plain[15] = static_cast<uint8_t>(255 - value);
        uint8_t cipher[16];
        uint8_t back[16];
        ASSERT_TRUE(des.Run(cipher, plain, 16, CDes::kEncrypt));
        ASSERT_TRUE(des.Run(back, cipher, 16, CDes::kDecrypt));
        ASSERT_EQ(std::memcmp(back, plain, 16), 0) << value;
    }
    // And through the password texts: every GBK single byte character.
    std::u16string all;
    for (char16_t c = 1; c < 0x80; ++c) all += c;
    EXPECT_EQ(DecryptPassword(EncryptPassword(all)), all);
}

TEST(SavedPasswordCipher, BlockCountFollowsThePasswordLength) {
    const struct {
        std::u16string password;
        std::size_t characters;
    } cases[] = {{u"", 0}, {u"1234567", 16}, {u"12345678", 16}, {u"123456789", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        const std::u16string text = EncryptPassword(c.password);
        EXPECT_EQ(text.size(), c.characters);
        EXPECT_EQ(DecryptPassword(text), c.password);
    }
}

TEST(SavedPasswordCipher, TextsNoEncryptionMakesGiveNoPassword) {
    const std::u16string good = EncryptPassword(u"secret");
    const std::u16string cases[] = {
        good.substr(0, good.size() - 1),  // odd length
        good.substr(0, 10),               // five bytes: not a whole block
        good + u"\u4e2d\u6587",           // characters beyond one byte
    };
    for (const auto& text : cases) EXPECT_EQ(DecryptPassword(text), u"") << narrow(text);
    EXPECT_EQ(DecryptPassword(u""), u"");

    CDes des;
    uint8_t out[8];
    const uint8_t in[8] = {};
    EXPECT_FALSE(des.Run(out, in, 0, CDes::kEncrypt));
    EXPECT_FALSE(des.Run(nullptr, in, 8, CDes::kEncrypt));
    EXPECT_FALSE(des.Run(out, nullptr, 8, CDes::kDecrypt));
    EXPECT_FALSE(des.Run(out, in, 8, 2));
    // A partial block reads only its own bytes and is taken as zero-padded.
    const uint8_t three[3] = {'a', 'b', 'c'};
    const uint8_t padded[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    uint8_t fromThree[8];
    uint8_t fromPadded[8];
    ASSERT_TRUE(des.Run(fromThree, three, 3, CDes::kEncrypt));
    ASSERT_TRUE(des.Run(fromPadded, padded, 8, CDes::kEncrypt));
    EXPECT_EQ(std::memcmp(fromThree, fromPadded, 8), 0);
}
