// client/net/request_params.cpp
#include "client/net/request_params.h"

#include "engine/core/log.h"
#include "protocol/commands.h"

#include <cstdio>
#include <cstring>

namespace Korrin {

namespace {

// The bytes of a fixed field as they stand (no terminator needed).
void writeField(ByteWriter& out, const char* field, std::size_t width) { out.raw(field, width); }

// At most `limit` bytes of a text, counted.
std::string cut(const std::string& text, std::size_t limit) {
    // The limit counts bytes, not characters: with a limit of 51, a 60-byte text keeps bytes 0 to
    // 50, and one of exactly 51 passes whole.
    return text.size() > limit ? text.substr(0, limit) : text;
}

}  // namespace

// A value of 1.5 gives "1.50". snprintf stops at 15 characters and a terminator, so a longer
// number is cut rather than written past the array.
std::string clientVersionText() {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(kClientVersionNumber));
    return text;
}

// Zeroed so that writeKey, which measures the key with strnlen, finds an end after however many
// characters the builder copies in.
IKeyParam::IKeyParam() { std::memset(sessionKey, 0, sizeof sessionKey); }

// The fill adds nothing because packKeyed has already written the key when it calls it. The
// command comes from the derived class's constructor.
bool IKeyOnlyParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(mCommand, packet, length, [](ByteWriter&) {});
}

bool IKeyIdParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(mCommand, packet, length, [&](ByteWriter& out) {
        out.u64be(id);
    });
}

bool IKeyValueParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(mCommand, packet, length, [&](ByteWriter& out) {
        out.u32be(value);
    });
}

// The order of the writes is the wire layout: 8 bytes of owner id, then 4 of animal id, both
// big-endian.
bool IKeyOwnerAnimalParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(mCommand, packet, length, [&](ByteWriter& out) {
        out.u64be(ownerId);
        out.u32be(animalId);
    });
}

bool IKeyIdListParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(mCommand, packet, length, [&](ByteWriter& out) {
        // Ids are printed as signed decimals, as the server reads them.
        std::string text;
        // The longest entry, "-2147483648,", takes 12 characters and a terminator, so 16 bytes
        // hold any 32-bit id.
        char number[16];
        for (unsigned int id : ids) {
            // An id above 2147483647 comes out negative: 4294967295 is written as "-1,".
            std::snprintf(number, sizeof number, "%d,", static_cast<int>(id));
            text += number;
        }
        // Ids 7, 12 and 300 have built "7,12,300," and lose the last comma here. An empty list
        // leaves an empty text, on which pop_back would be undefined.
        if (!text.empty()) text.pop_back();
        out.u64be(ownerId);
        out.string(text);
        // No length goes in front of this text, unlike those from writeText, so the zero byte
        // marks its end. An empty list sends the owner id and this byte alone.
        out.u8(0);
    });
}

// Built with pack, not packKeyed, so no session key opens the body. The outcome pointer stays on
// this side for the reply.
bool GFeedbackParam::serialise(unsigned char** packet, unsigned int* length) {
    return pack(kCmdFeedback, packet, length, [&](ByteWriter& out) {
        writeField(out, versionField, sizeof versionField);
        writeText(out, contact);
        writeText(out, content);
    });
}

bool GGetUserInfoParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdGetUserInfo, packet, length, [&](ByteWriter& out) {
        out.u64be(userId);
        out.u32be(first);
        out.u32be(second);
    });
}

bool GPcUserLoginParam::serialise(unsigned char** packet, unsigned int* length) {
    return pack(kCmdPcUserLogin, packet, length, [&](ByteWriter& out) {
        writeText(out, account);
        writeText(out, password);
        writeText(out, channelId);
        // These two go out as 16 bits each, while GLoginWithAccountParam sends its pair as 32 bits
        // each.
        out.u16be(8);
        out.u16be(4);
    });
}

bool GUserLoginParam::serialise(unsigned char** packet, unsigned int* length) {
    return pack(kCmdUserLogin, packet, length, [&](ByteWriter& out) {
        // Cut before writing, so that the length writeText puts in front matches the bytes that
        // follow: a 200-byte name goes out as the length 150 and 150 bytes. The members keep their
        // full texts.
        const std::string name = cut(userName, kMaxTextBytes);
        const std::string cipher = cut(password, kMaxTextBytes);
        const std::string channel = cut(channelId, kMaxChannelBytes);
        if (!name.empty()) logPrint("username", "username length is %d!\n", static_cast<int>(name.size()));
        if (!cipher.empty()) logPrint("password", "password length is %d!\n", static_cast<int>(cipher.size()));
        if (!channel.empty()) logPrint("chanelId", "chanelId length is %d!\n", static_cast<int>(channel.size()));
        // At most 19 characters and a terminator in each.
        char field[20];
        copyTextField(field, sizeof field, account, 19);
        writeField(out, field, sizeof field);
        // The same array serves both names. copyTextField zeroes everything after the text, so
        // nothing of a longer account is left behind a shorter login name.
        copyTextField(field, sizeof field, loginName, 19);
        writeField(out, field, sizeof field);
        out.u16be(2);
        out.u16be(4);
        // A single byte, so the length of the name starts at body offset 45: two fields of 20, two
        // 16-bit values and this flag.
        out.u8(loginFlag);
        writeText(out, name);
        writeText(out, cipher);
        writeText(out, channel);
    });
}

bool GCheckUserParam::serialise(unsigned char** packet, unsigned int* length) {
    return pack(kCmdCheckUser, packet, length, [&](ByteWriter& out) {
        // This parameter holds no session key, but the body keeps the key's width in zeros, so the
        // two texts start where a keyed body's values would.
        out.zeros(kSessionKeySize);
        char field[20];
        copyTextField(field, sizeof field, first, 19);
        writeField(out, field, sizeof field);
        copyTextField(field, sizeof field, second, 19);
        writeField(out, field, sizeof field);
    });
}

// Every field has a fixed width, so the body is 328 bytes whatever the texts hold: 150 + 150 + 4 +
// 4 + 20.
bool GLoginWithAccountParam::serialise(unsigned char** packet, unsigned int* length) {
    return pack(kCmdLoginWithAccount, packet, length, [&](ByteWriter& out) {
        writeField(out, account, sizeof account);
        writeField(out, password, sizeof password);
        out.u32be(first);
        out.u32be(second);
        writeField(out, version, sizeof version);
    });
}

bool GModyNickNameParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdModyNickName, packet, length, [&](ByteWriter& out) {
        // strnlen stops at 149 bytes, so the read stays inside the 150-byte array even without a
        // terminator. "abc" goes out as the length 3 and three bytes, without padding.
        writeText(out, std::string(nickname, strnlen(nickname, kMaxNicknameBytes)));
    });
}

bool GAddPetParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdAddPet, packet, length, [&](ByteWriter& out) {
        out.u32be(first);
        out.u32be(second);
    });
}

bool GFeedParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdFeed, packet, length, [&](ByteWriter& out) {
        out.u64be(ownerId);
        out.u32be(first);
        out.u32be(second);
        out.u32be(third);
    });
}

bool UsePropsParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdUseProps, packet, length, [&](ByteWriter& out) {
        out.u64be(userId);
        out.u32be(first);
        out.u32be(second);
        out.u32be(third);
    });
}

// The 64-bit id sits between the two 32-bit values, and the message takes its full 128 bytes
// however short it is, making 144 bytes after the key.
bool GPresentParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdPresent, packet, length, [&](ByteWriter& out) {
        out.u32be(first);
        out.u64be(userId);
        out.u32be(second);
        writeField(out, message, sizeof message);
    });
}

// Sorting these writes into member order would still compile and keep the length, but would put
// the values in the wrong fields.
bool GSellProductsParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdSellProduct, packet, length, [&](ByteWriter& out) {
        out.u32be(second);
        out.u32be(third);
        out.u32be(first);
    });
}

bool GPurchaseParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdPurchase, packet, length, [&](ByteWriter& out) {
        out.u32be(second);
        out.u32be(third);
        out.u32be(fourth);
    });
}

bool GBuyByRMBParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdBuyByRMB, packet, length, [&](ByteWriter& out) {
        out.u32be(goodsId);
        out.u32be(count);
        // All 150 bytes go out even when no password is set, so the body keeps one length.
        writeField(out, password, sizeof password);
    });
}

bool OrderValidateParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdOrderValidate, packet, length, [&](ByteWriter& out) {
        // The width comes from the array, so an order id may fill all 32 bytes without a
        // terminator.
        writeField(out, orderId, sizeof orderId);
    });
}

bool BuyHistoryParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdBuyHistory, packet, length, [&](ByteWriter& out) {
        out.u64be(userId);
        out.u32be(first);
        out.u32be(second);
    });
}

}  // namespace Korrin
