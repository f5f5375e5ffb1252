// client/net/social_request_params.cpp
#include "client/net/social_request_params.h"

#include "client/game/md5.h"
#include "engine/core/log.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Korrin {

namespace {

void writeField(ByteWriter& out, const char* field, std::size_t width) { out.raw(field, width); }

}  // namespace

const char* const GIPadBuyParam::kCheckKey = "4b9e27d1a06c4f35b8e2d7c90a1f6e43";

bool IKeyTwoValuesParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(first);
    out.u32be(second);
    return finishPacket(mCommand, out, packet, length);
}

bool IKeyRawTextParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.string(text);
    return finishPacket(mCommand, out, packet, length);
}

bool GStealProductParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(friendId);
    out.u32be(productId);
    return finishPacket(5003, out, packet, length);
}

bool GSendMsgParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    writeText(out, firstText);
    writeText(out, secondText);
    out.u64be(firstId);
    out.u64be(secondId);
    out.u32be(0);
    return finishPacket(5007, out, packet, length);
}

bool CAddMultiFriends::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length || !ids || ids->empty()) return false;
    std::string text;
    for (uint64_t id : *ids) text += std::to_string(id) + ",";
    text.pop_back();
    ByteWriter out;
    writeKey(out, sessionKey);
    writeText(out, text);
    return finishPacket(5009, out, packet, length);
}

bool GGetMsgParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(a2);
    out.u64be(a3);
    out.u32be(a4);
    out.u32be(a5);
    out.u32be(fixedWord);
    out.u64be(a1);
    return finishPacket(5010, out, packet, length);
}

bool GLogsParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(ownerId);
    out.u32be(first);
    writeField(out, time, sizeof time);
    out.u32be(count);
    return finishPacket(5015, out, packet, length);
}

bool GGetStateParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(ownerId);
    writeField(out, time, sizeof time);
    return finishPacket(5016, out, packet, length);
}

bool GGetRankParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(second);
    out.u32be(first);
    return finishPacket(5021, out, packet, length);
}

bool GExpLevelParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(number);
    out.f32le(version);
    return finishPacket(7001, out, packet, length);
}

bool GGetSysNotyParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(first);
    out.u64be(noticeId);
    out.u32be(third);
    out.u32be(fourth);
    out.u32be(fixedWord);
    return finishPacket(7002, out, packet, length);
}

bool CMoreFriendsParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u16be(kind);
    if (kind == POTENTIAL_FIRST || kind == POTENTIAL_SECOND) {
        out.u32be(0);
    } else {
        writeText(out, key);
    }
    return finishPacket(7004, out, packet, length);
}

bool GGetUserNotifyInfoParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(first);
    out.u64be(second);
    return finishPacket(7009, out, packet, length);
}

bool GGetRandomUserNameParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    return finishPacket(7011, out, packet, length);
}

bool GBindAccountParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    writeField(out, account, sizeof account);
    writeField(out, password, sizeof password);
    return finishPacket(7012, out, packet, length);
}

bool GCheckPasswordParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    writeField(out, account, sizeof account);
    writeField(out, password, sizeof password);
    out.u64be(value);
    return finishPacket(7013, out, packet, length);
}

bool GMatchFilesParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    out.u32be(number);
    return finishPacket(7015, out, packet, length);
}

bool GRegisterAccountParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeField(out, account, sizeof account);
    writeField(out, password, sizeof password);
    return finishPacket(7016, out, packet, length);
}

void GIPadBuyParam::setTexts(const char* first, const char* second) {
    copyTextField(firstText, sizeof firstText, first, sizeof firstText - 1);
    copyTextField(secondText, sizeof secondText, second, sizeof secondText - 1);
}

bool GIPadBuyParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    const std::string firstField(firstText, strnlen(firstText, 25));
    const std::string secondField(secondText, strnlen(secondText, 32));
    const std::string checked = std::to_string(static_cast<int>(first)) +
                                std::to_string(static_cast<int>(second)) + firstField + secondField + kCheckKey;
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(checked.data()), static_cast<unsigned int>(checked.size()));
    md5.finalize();
    std::unique_ptr<char[]> check(md5.hex_digest());
    logPrint("szCheck", "%s", check.get());
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(first);
    out.u32be(second);
    writeField(out, firstText, 25);
    writeField(out, secondText, 32);
    writeField(out, check.get(), 32);
    return finishPacket(7019, out, packet, length);
}

}  // namespace Korrin
