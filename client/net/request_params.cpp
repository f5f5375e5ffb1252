// client/net/request_params.cpp
#include "client/net/request_params.h"

#include "engine/core/log.h"

#include <cstdio>
#include <cstring>

namespace Korrin {

namespace {

// The bytes of a fixed field as they stand (no terminator needed).
void writeField(ByteWriter& out, const char* field, std::size_t width) { out.raw(field, width); }

// At most `limit` bytes of a text, counted.
std::string cut(const std::string& text, std::size_t limit) {
    return text.size() > limit ? text.substr(0, limit) : text;
}

}  // namespace

std::string clientVersionText() {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(kClientVersionNumber));
    return text;
}

IKeyParam::IKeyParam() { std::memset(sessionKey, 0, sizeof sessionKey); }

bool IKeyOnlyParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    return finishPacket(mCommand, out, packet, length);
}

bool IKeyIdParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(id);
    return finishPacket(mCommand, out, packet, length);
}

bool IKeyValueParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(value);
    return finishPacket(mCommand, out, packet, length);
}

bool IKeyOwnerAnimalParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(ownerId);
    out.u32be(animalId);
    return finishPacket(mCommand, out, packet, length);
}

bool IKeyIdListParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    // Ids are printed as signed decimals, as the server reads them.
    std::string text;
    char number[16];
    for (unsigned int id : ids) {
        std::snprintf(number, sizeof number, "%d,", static_cast<int>(id));
        text += number;
    }
    if (!text.empty()) text.pop_back();
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(ownerId);
    out.string(text);
    out.u8(0);
    return finishPacket(mCommand, out, packet, length);
}

bool GFeedbackParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeField(out, versionField, sizeof versionField);
    writeText(out, contact);
    writeText(out, content);
    return finishPacket(1000, out, packet, length);
}

bool GGetUserInfoParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(userId);
    out.u32be(first);
    out.u32be(second);
    return finishPacket(1004, out, packet, length);
}

bool GPcUserLoginParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeText(out, account);
    writeText(out, password);
    writeText(out, channelId);
    out.u16be(8);
    out.u16be(4);
    return finishPacket(1006, out, packet, length);
}

bool GUserLoginParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    const std::string name = cut(userName, kMaxTextBytes);
    const std::string cipher = cut(password, kMaxTextBytes);
    const std::string channel = cut(channelId, kMaxChannelBytes);
    if (!name.empty()) logPrint("username", "username length is %d!\n", static_cast<int>(name.size()));
    if (!cipher.empty()) logPrint("password", "password length is %d!\n", static_cast<int>(cipher.size()));
    if (!channel.empty()) logPrint("chanelId", "chanelId length is %d!\n", static_cast<int>(channel.size()));
    ByteWriter out;
    // At most 19 characters and a terminator in each.
    char field[20];
    copyTextField(field, sizeof field, account, 19);
    writeField(out, field, sizeof field);
    copyTextField(field, sizeof field, loginName, 19);
    writeField(out, field, sizeof field);
    out.u16be(2);
    out.u16be(4);
    out.u8(loginFlag);
    writeText(out, name);
    writeText(out, cipher);
    writeText(out, channel);
    return finishPacket(1008, out, packet, length);
}

bool GCheckUserParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    out.zeros(kSessionKeySize);
    char field[20];
    copyTextField(field, sizeof field, first, 19);
    writeField(out, field, sizeof field);
    copyTextField(field, sizeof field, second, 19);
    writeField(out, field, sizeof field);
    return finishPacket(1010, out, packet, length);
}

bool GLoginWithAccountParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeField(out, account, sizeof account);
    writeField(out, password, sizeof password);
    out.u32be(first);
    out.u32be(second);
    writeField(out, version, sizeof version);
    return finishPacket(1020, out, packet, length);
}

bool GModyNickNameParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    writeText(out, std::string(nickname, strnlen(nickname, kMaxNicknameBytes)));
    return finishPacket(1021, out, packet, length);
}

bool GAddPetParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(first);
    out.u32be(second);
    return finishPacket(2014, out, packet, length);
}

bool GFeedParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(ownerId);
    out.u32be(first);
    out.u32be(second);
    out.u32be(third);
    return finishPacket(2015, out, packet, length);
}

bool UsePropsParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(userId);
    out.u32be(first);
    out.u32be(second);
    out.u32be(third);
    return finishPacket(2026, out, packet, length);
}

bool GPresentParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(first);
    out.u64be(userId);
    out.u32be(second);
    writeField(out, message, sizeof message);
    return finishPacket(2027, out, packet, length);
}

bool GSellProductsParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(second);
    out.u32be(third);
    out.u32be(first);
    return finishPacket(4001, out, packet, length);
}

bool GPurchaseParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(second);
    out.u32be(third);
    out.u32be(fourth);
    return finishPacket(4002, out, packet, length);
}

bool GBuyByRMBParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u32be(goodsId);
    out.u32be(count);
    writeField(out, password, sizeof password);
    return finishPacket(4004, out, packet, length);
}

bool OrderValidateParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    writeField(out, orderId, sizeof orderId);
    return finishPacket(4005, out, packet, length);
}

bool BuyHistoryParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length) return false;
    ByteWriter out;
    writeKey(out, sessionKey);
    out.u64be(userId);
    out.u32be(first);
    out.u32be(second);
    return finishPacket(4006, out, packet, length);
}

}  // namespace Korrin
