// client/net/social_request_params.cpp
#include "client/net/social_request_params.h"

#include "protocol/md5.h"
#include "engine/core/log.h"
#include "protocol/commands.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Korrin {

namespace {

// Hands over the full width and not the text's length, so a field takes the same room in the
// packet however short its text is. The array behind `field` must hold at least `width` bytes.
void writeField(ByteWriter& out, const char* field, std::size_t width) { out.raw(field, width); }

}  // namespace

// Goes into the digest text only; serialise does not write it to the packet as a field.
const char* const GIPadBuyParam::kCheckKey = "4b9e27d1a06c4f35b8e2d7c90a1f6e43";

// The command comes from the object, so one layout can serve several commands. The values are
// written without names or tags, here and in the methods below, so their order and widths are the
// format.
bool IKeyTwoValuesParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(mCommand, packet, length, [&](ByteWriter& out) {
        out.u32be(first);
        out.u32be(second);
    });
}

bool IKeyRawTextParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(mCommand, packet, length, [&](ByteWriter& out) {
        out.string(text);
    });
}

bool GStealProductParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdSteal, packet, length, [&](ByteWriter& out) {
        out.u64be(friendId);
        out.u32be(productId);
    });
}

bool GSendMsgParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdSendMsg, packet, length, [&](ByteWriter& out) {
        writeText(out, firstText);
        writeText(out, secondText);
        out.u64be(firstId);
        out.u64be(secondId);
        // A constant word closes the body after the two ids, whatever the message holds.
        out.u32be(0);
    });
}

bool CAddMultiFriends::serialise(unsigned char** packet, unsigned int* length) {
    // Returns before packing, so the caller's packet and length stay as they were. It also guards
    // the pop_back below, which is undefined on an empty string.
    if (!ids || ids->empty()) return false;
    return packKeyed(kCmdAddMultiFriends, packet, length, [&](ByteWriter& out) {
        std::string text;
        // Every id gets a comma and the last comma is then removed: 7 and 12 give "7,12," and then
        // "7,12".
        for (uint64_t id : *ids) text += std::to_string(id) + ",";
        text.pop_back();
        writeText(out, text);
    });
}

bool GGetMsgParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdGetMsg, packet, length, [&](ByteWriter& out) {
        out.u32be(a2);
        out.u64be(a3);
        out.u32be(a4);
        out.u32be(a5);
        out.u32be(fixedWord);
        // a1 is written last, after the fixed word; the member names do not follow the packet
        // order.
        out.u64be(a1);
    });
}

bool GLogsParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdGetLogInfo, packet, length, [&](ByteWriter& out) {
        out.u64be(ownerId);
        out.u32be(first);
        // sizeof gives the field width only while `time` is an array; as a pointer it would give
        // the pointer's size and change the packet. The account and password fields below rely on
        // the same rule.
        writeField(out, time, sizeof time);
        out.u32be(count);
    });
}

bool GGetStateParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdGetState, packet, length, [&](ByteWriter& out) {
        out.u64be(ownerId);
        writeField(out, time, sizeof time);
    });
}

bool GGetRankParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdGetRank, packet, length, [&](ByteWriter& out) {
        // `second` goes out ahead of `first`; sorting the two lines by name would swap the values
        // in the packet.
        out.u32be(second);
        out.u32be(first);
    });
}

bool GExpLevelParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdExpLevel, packet, length, [&](ByteWriter& out) {
        out.u32be(number);
        // The float is little-endian although the number before it is big-endian: 1.0 goes out as
        // 00 00 80 3F, the number 1 as 00 00 00 01.
        out.f32le(version);
    });
}

bool GGetSysNotyParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdGetSysNoty, packet, length, [&](ByteWriter& out) {
        out.u32be(first);
        out.u64be(noticeId);
        out.u32be(third);
        out.u32be(fourth);
        out.u32be(fixedWord);
    });
}

bool CMoreFriendsParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdMoreFriends, packet, length, [&](ByteWriter& out) {
        out.u16be(kind);
        // These two kinds send a zero word where the others send the key text, so a key set on
        // them is ignored.
        if (kind == POTENTIAL_FIRST || kind == POTENTIAL_SECOND) {
            out.u32be(0);
        } else {
            writeText(out, key);
        }
    });
}

bool GGetUserNotifyInfoParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdGetUserNotify, packet, length, [&](ByteWriter& out) {
        out.u64be(first);
        out.u64be(second);
    });
}

bool GGetRandomUserNameParam::serialise(unsigned char** packet, unsigned int* length) {
    // Packed with an empty body: the command alone is the request.
    return pack(kCmdRandomName, packet, length, [](ByteWriter&) {});
}

bool GBindAccountParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdBindAccount, packet, length, [&](ByteWriter& out) {
        writeField(out, account, sizeof account);
        writeField(out, password, sizeof password);
    });
}

bool GCheckPasswordParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdCheckPassword, packet, length, [&](ByteWriter& out) {
        writeField(out, account, sizeof account);
        writeField(out, password, sizeof password);
        // The value follows the same two fields that kCmdBindAccount sends.
        out.u64be(value);
    });
}

bool GMatchFilesParam::serialise(unsigned char** packet, unsigned int* length) {
    return pack(kCmdMatchFiles, packet, length, [&](ByteWriter& out) {
        out.u32be(number);
    });
}

bool GRegisterAccountParam::serialise(unsigned char** packet, unsigned int* length) {
    return pack(kCmdRegisterAccount, packet, length, [&](ByteWriter& out) {
        writeField(out, account, sizeof account);
        writeField(out, password, sizeof password);
    });
}

// Each limit is one less than its array, so the last byte is not offered to the text. serialise
// takes up to 25 and 32 bytes from these arrays, which must be at least that long.
void GIPadBuyParam::setTexts(const char* first, const char* second) {
    copyTextField(firstText, sizeof firstText, first, sizeof firstText - 1);
    copyTextField(secondText, sizeof secondText, second, sizeof secondText - 1);
}

bool GIPadBuyParam::serialise(unsigned char** packet, unsigned int* length) {
    return packKeyed(kCmdIPadBuy, packet, length, [&](ByteWriter& out) {
        // strnlen stops at the field width, so a text that fills its field without a terminator is
        // still read within bounds. The digest covers the text without its padding, whereas the
        // packet carries the full width.
        const std::string firstField(firstText, strnlen(firstText, 25));
        const std::string secondField(secondText, strnlen(secondText, 32));
        // Joined without separators: 3, 10, "ab" and "cd" give "310abcd" followed by the key. The
        // cast makes a number with its top bit set negative here, so FFFFFFFF enters as "-1" while
        // the packet holds the four bytes.
        const std::string checked = std::to_string(static_cast<int>(first)) +
                                    std::to_string(static_cast<int>(second)) + firstField + secondField + kCheckKey;
        MD5 md5;
        md5.update(reinterpret_cast<const unsigned char*>(checked.data()), static_cast<unsigned int>(checked.size()));
        md5.finalize();
        // The digest text can be taken only after finalize; the unique_ptr owns the array and
        // frees it with delete[].
        std::unique_ptr<char[]> check(md5.hex_digest());
        logPrint("szCheck", "%s", check.get());
        out.u32be(first);
        out.u32be(second);
        writeField(out, firstText, 25);
        writeField(out, secondText, 32);
        // An MD5 digest is 16 bytes, hence 32 hex digits, sent without a terminator. The fields
        // written here add up to 4 + 4 + 25 + 32 + 32 = 97 bytes.
        writeField(out, check.get(), 32);
    });
}

}  // namespace Korrin
