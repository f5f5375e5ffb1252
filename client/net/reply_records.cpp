// client/net/reply_records.cpp
#include "client/net/reply_records.h"

#include "client/net/net_to_game_interface.h"
#include "engine/core/log.h"

#include <cstring>

namespace Korrin {

// Returning false lets a check log and fail in one statement. The text goes through "%s", so a
// percent sign in it is not taken as a format.
bool PayloadReader::refuse(const char* text) const {
    logPrint(mTag, "%s", text);
    return false;
}

// An earlier failed read also refuses here, even when enough bytes seem to remain.
bool PayloadReader::need(std::size_t count, const char* text) const {
    if (mIn.failed() || remaining() < count) return refuse(text);
    return true;
}

bool PayloadReader::exactly(std::size_t count, const char* text) const {
    if (mIn.failed() || remaining() != count) return refuse(text);
    return true;
}

// Dividing what remains avoids the overflow that count times recordSize could run into. With 100
// bytes left and records of 8, 100 / 8 is 12, so a count of 13 is refused. A record size of 0
// accepts any count.
bool PayloadReader::fits(uint32_t count, std::size_t recordSize, const char* text) const {
    if (mIn.failed() || (recordSize != 0 && count > remaining() / recordSize)) return refuse(text);
    return true;
}

// The buffer must hold width + 1 bytes. The array form passes N - 1, so a char[31] takes 30 bytes
// from the wire and keeps its last place for the terminator.
void PayloadReader::fixedText(char* out, std::size_t width) {
    mIn.bytes(out, width);
    out[width] = 0;
}

bool PayloadReader::text(std::string* out, const char* refusal) {
    if (!need(4, refusal)) return false;
    const uint32_t length = mIn.u32be();
    // The length comes from the wire, so it is checked before a string of that size is made. On
    // this refusal the four length bytes are already consumed.
    if (length > remaining()) return refuse(refusal);
    *out = mIn.string(length);
    return true;
}

void reportReply(uint32_t act, const IFarmResult& result) {
    // A failed exchange has no server code; the transport's own record of
    // it (act 100 or 101) is what the player is told.
    const bool notReached = result.lastError == kNetErrorNetwork || result.lastError == kNetErrorTimeout ||
                            result.lastError == kNetErrorUnreachable ||
                            result.lastError == kNetErrorInflate;
    // For the four transport errors the status replaces ErrorCode; Ret and the error text are
    // passed on in either case.
    NetToGameInterface::getInstance()->netRetunValueProcess(
        static_cast<int>(act), static_cast<int>(result.Ret),
        notReached ? NetToGameInterface::kStatusNotReached : static_cast<int>(result.ErrorCode), result.errorText);
}

bool readReplyHead(IFarmResult& result, const uint8_t* data, uint32_t length, const char* tag, uint32_t* used,
                   const char* refusal) {
    if (result.parseHead(data, length, used)) return true;
    // The refusal serves as the format itself, so it must take exactly one int, as "return code is
    // %d!\n" does.
    if (refusal) logPrint(tag, refusal, static_cast<int>(result.Ret));
    return false;
}

// The payload reader starts at the offset parseHead stored in used. The flag is only ever raised
// here: after a refusal it keeps the value it had before the call.
bool ReplyResult::decode(const uint8_t* data, uint32_t length) {
    uint32_t used = 0;
    if (!readReplyHead(*this, data, length, mTag, &used)) return false;
    PayloadReader in(data + used, length - used, mTag);
    if (!decodePayload(in) || in.failed()) return false;
    success = true;
    return true;
}

bool ReplyResult::decodeWithRefusal(const uint8_t* data, uint32_t length, const char* headRefusal) {
    uint32_t used = 0;
    if (!readReplyHead(*this, data, length, mTag, &used, headRefusal)) return false;
    PayloadReader in(data + used, length - used, mTag);
    // Unlike decode, this also clears the flag when the payload is refused; a refused head returns
    // before the flag is touched.
    success = decodePayload(in) && !in.failed();
    return success;
}

bool ReplyResult::decodeLeavingFlag(const uint8_t* data, uint32_t length) {
    uint32_t used = 0;
    if (!readReplyHead(*this, data, length, mTag, &used)) return false;
    PayloadReader in(data + used, length - used, mTag);
    // The result is decodePayload's own word: a failed read that it does not report is not caught
    // here, as it is in decode.
    return decodePayload(in);
}

// The full record is four integers and a 30-byte name, 16 + 30 = 46. The short form drops the
// third integer, which leaves 42.
bool readProductInfo(PayloadReader& in, tag_PRODUCT_INFO* out, bool withThirdValue) {
    if (!in.need(withThirdValue ? tag_PRODUCT_INFO::kWireSize : tag_PRODUCT_INFO::kWireSize - 4)) return false;
    out->productID = in.u32();
    out->second = in.u32();
    out->third = withThirdValue ? in.u32() : 1;
    out->fourth = in.u32();
    in.fixedText(out->name);
    return !in.failed();
}

bool readProductInfoReapAll(PayloadReader& in, tag_PRODUCT_INFO_REAP_ALL* out) {
    if (!in.need(tag_PRODUCT_INFO_REAP_ALL::kWireSize)) return false;
    for (uint32_t& value : out->values) value = in.u32();
    in.fixedText(out->name);
    return !in.failed();
}

namespace {

// Reads nine integers and a 30-byte name, 36 + 30 = 66 bytes, without checking the room: the
// caller does that first. The two flags take a full integer each on the wire.
void readPetFields(PayloadReader& in, tag_PET_INFO* out) {
    out->animalType = in.u32();
    out->nGrowType = in.u32();
    out->fourth = in.u32();
    out->totalGrowTime = in.u32();
    out->timeUsed = in.u32();
    out->foodAmount = in.u32();
    out->firstFlag = in.u32() != 0;
    out->secondFlag = in.u32() != 0;
    out->lastFeedTime = in.u32();
    in.fixedText(out->name);
}

}  // namespace

bool readPetInfo(PayloadReader& in, tag_PET_INFO* out) {
    if (!in.need(tag_PET_INFO::kWireSize)) return false;
    out->animalID = in.u32();
    out->landStatus = in.u32();
    readPetFields(in, out);
    return !in.failed();
}

bool readPetState(PayloadReader& in, tag_PET_INFO* out) {
    if (!in.need(tag_PET_INFO::kStateWireSize)) return false;
    // Set explicitly so that a reused record does not keep an earlier animal's id or status.
    out->animalID = 0;
    out->landStatus = 0;
    readPetFields(in, out);
    return !in.failed();
}

// Everything is read into locals and moved out at the end, so a refusal leaves the caller's record
// unchanged, though the reader may have advanced.
bool readPetInfoEx(PayloadReader& in, PET_INFO_EX* out) {
    std::unique_ptr<tag_PET_INFO> pet(new tag_PET_INFO);
    if (!readPetInfo(in, pet.get()) || !in.need(4)) return false;
    const uint32_t count = in.u32();
    // Must come before the vector is sized, or a wrong count from the wire could ask for a huge
    // allocation.
    if (!in.fits(count, kPropsInfoWireSize)) return false;
    std::vector<PROPS_INFO> props(count);
    for (PROPS_INFO& prop : props) {
        prop.value = in.i32();
        prop.goodsID = in.i32();
    }
    if (in.failed()) return false;
    out->pet = std::move(pet);
    out->props = std::move(props);
    return true;
}

// Position comes first, then rotation. The room is not checked here; callers include these 28
// bytes in their own size check.
void readPlacement(PayloadReader& in, float position[3], float rotation[4]) {
    for (int i = 0; i < 3; ++i) position[i] = in.f32();
    for (int i = 0; i < 4; ++i) rotation[i] = in.f32();
}

// Two integers and the placement make 8 + 28 = 36 bytes.
bool readEquipInfo(PayloadReader& in, tag_EQUIP_INFO* out) {
    if (!in.need(kEquipInfoWireSize)) return false;
    out->id = in.i32();
    out->modelID = in.i32();
    readPlacement(in, out->position, out->rotation);
    return !in.failed();
}

bool readCribInfo(PayloadReader& in, tag_CRIB_INFO* out) {
    if (!in.need(tag_CRIB_INFO::kWireSize)) return false;
    out->first = in.u32();
    out->modelID = in.u32();
    out->third = in.u32();
    out->fourth = in.u32();
    readPlacement(in, out->position, out->rotation);
    return !in.failed();
}

bool readBucketInfo(PayloadReader& in, tag_BUCKET_INFO* out) {
    if (!in.need(tag_BUCKET_INFO::kWireSize)) return false;
    out->lookumID = in.u32();
    out->modelID = in.u32();
    out->productCount = in.u32();
    out->fourth = in.u32();
    readPlacement(in, out->position, out->rotation);
    return !in.failed();
}

// The trough's id comes from the caller because the 46 wire bytes, 16 + 30, do not carry it.
bool readBucketProductInfo(PayloadReader& in, tag_BUCKET_PRODUCT_INFO* out, uint32_t lookumID) {
    if (!in.need(tag_BUCKET_PRODUCT_INFO::kWireSize)) return false;
    out->productID = in.u32();
    out->count = in.u32();
    out->modelID = in.u32();
    out->fourth = in.u32();
    in.fixedText(out->name);
    out->lookumID = lookumID;
    return !in.failed();
}

// The sizes add up as 8 for the id, 28 for seven integers, then texts of 20, 150 and 150, which
// gives 356.
bool readFriendInfo(PayloadReader& in, tag_FRIEND_INFO* out) {
    if (!in.need(tag_FRIEND_INFO::kWireSize)) return false;
    out->userID = in.u64();
    for (uint32_t& value : out->values) value = in.u32();
    in.fixedText(out->telephone);
    in.fixedText(out->firstText);
    in.fixedText(out->nickname);
    return !in.failed();
}

// Works on a second reader over the same bytes, so a refusal leaves both the caller's reader and
// its tip as they were.
bool readPriceTip(PayloadReader& in, PriceTip* out) {
    // The tail's lines carry one tag whichever reply it ends.
    PayloadReader tail(in.current(), in.remaining(), "AccoucheRes");
    if (tail.remaining() < PriceTip::kFixedSize) return tail.refuse(kWrongDataSize);
    PriceTip tip;
    tip.present = tail.u8();
    tip.first = tail.u32();
    tip.second = tail.u32();
    const uint32_t length = tail.u32();
    // The text must fill the rest exactly: a tail of 20 bytes has 13 fixed ones, so its length
    // field must say 7.
    if (tail.remaining() != length) return tail.refuse(kWrongDataSize);
    tip.text = tail.bytes().string(length);
    if (tail.failed()) return tail.refuse(kWrongDataSize);
    tip.read = true;
    // Moves the caller's reader past the tail, which the second reader consumed without advancing
    // it.
    in.skip(in.remaining());
    *out = std::move(tip);
    return true;
}

}  // namespace Korrin
