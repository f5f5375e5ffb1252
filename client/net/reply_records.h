// client/net/reply_records.h
// How a reply class reads its payload, and the wire records that several
// replies share.
//
// A result class derives from ReplyResult and implements decodePayload and
// handle; its family lists it with its command in the family's table of
// ResultClassEntry rows, which result_classes.cpp joins into the command
// table (account_results.cpp shows both). The base's decode reads the
// 64-byte head (parseHead), logs "return code is %d!\n" with Ret when the
// head is refused, then hands the bytes after the head to decodePayload
// through a PayloadReader, and sets the success flag when decodePayload
// returns true. A reply that carries the head only derives from
// HeadOnlyResult. A class whose head or flag differs overrides decode
// (decodeWithRefusal and decodeLeavingFlag cover the usual variants) and
// still reads its payload through a PayloadReader. A handler usually starts
// with reportReply, then applies the decoded values when success is set.
//
// The PayloadReader never reads past the payload: every count and length is
// checked against the bytes that remain before what it covers is read, and a
// refusal logs one line under the class's tag. Fixed texts (char[N] on the
// wire, no terminator promised) are kept in char[N + 1] and always
// terminated; length-prefixed texts become std::string. Records that decode
// allocates are held in RecordList (owning); clear() and the destructor free
// them, and an applier that hands a record to a pool takes it with release().
//
// Wire integers are big-endian, wire floats little-endian and never swapped.
// A result object and its reader live on the one thread that finished the
// request.
#pragma once

#include "client/game/equip_info.h"
#include "client/game/game_records.h"
#include "client/net/farm_result.h"
#include "protocol/byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Korrin {

// The decoders' log texts.
constexpr const char* kNotEnoughData = "not enough data!\n";
constexpr const char* kWrongDataSize = "wrong data size!\n";
constexpr const char* kWrongData = "wrong data!\n";
constexpr const char* kNotEnoughMemory = "not enough memory!\n";
constexpr const char* kReturnCode = "return code is %d!\n";

// Records a decode allocated, freed with the list.
template <class Record>
using RecordList = std::vector<std::unique_ptr<Record>>;

// The appliers take lists of borrowed pointers; the result keeps ownership.
template <class Record>
std::list<Record*> borrowed(const RecordList<Record>& records) {
    std::list<Record*> out;
    for (const auto& record : records) out.push_back(record.get());
    return out;
}

// The factory of a row of a family's command table.
template <class Result>
IFarmResult* makeResult() {
    return new Result;
}

class PayloadReader {
public:
    PayloadReader(const uint8_t* data, std::size_t size, const char* tag)
        : mIn(data, size), mTag(tag) {}

    const char* tag() const { return mTag; }
    std::size_t remaining() const { return mIn.remaining(); }
    std::size_t position() const { return mIn.position(); }
    const uint8_t* current() const { return mIn.current(); }
    ByteReader& bytes() { return mIn; }

    // Logs `text` under the tag; always false.
    bool refuse(const char* text = kNotEnoughData) const;
    // False (logged with `text`) when fewer than `count` bytes remain.
    bool need(std::size_t count, const char* text = kNotEnoughData) const;
    // False (logged with `text`) unless exactly `count` bytes remain.
    bool exactly(std::size_t count, const char* text = kWrongDataSize) const;
    // False (logged with `text`) unless `count` records of `recordSize`
    // bytes fit in what remains.
    bool fits(uint32_t count, std::size_t recordSize, const char* text = kNotEnoughData) const;

    // The fields; a read past the end yields 0 and failed() (callers check
    // the room first with need/exactly/fits).
    uint8_t u8() { return mIn.u8(); }
    uint32_t u32() { return mIn.u32be(); }
    int32_t i32() { return mIn.i32be(); }
    uint64_t u64() { return mIn.u64be(); }
    float f32() { return mIn.f32le(); }
    bool skip(std::size_t count) { return mIn.skip(count); }
    bool failed() const { return mIn.failed(); }

    // char[width] into `out` (width + 1 bytes), terminated after the width
    // (a NUL inside the field ends the text earlier).
    void fixedText(char* out, std::size_t width);
    template <std::size_t N>
    void fixedText(char (&out)[N]) { fixedText(out, N - 1); }
    // A text: u32 length, then that many bytes. False (logged) when the
    // length passes what remains.
    bool text(std::string* out, const char* refusal = kNotEnoughData);

private:
    ByteReader mIn;
    const char* mTag;
};

// `count` records appended to `out`, each read by `read(in, record)`;
// false at the first record `read` refuses (the ones before it stay).
template <class Record, class Read>
bool readRecords(PayloadReader& in, uint32_t count, RecordList<Record>* out, Read read) {
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<Record> record(new Record);
        if (!read(in, record.get())) return false;
        out->push_back(std::move(record));
    }
    return true;
}

// The first step of most handlers: Ret, ErrorCode and the error text of the
// reply reported to the game under the command `act`
// (NetToGameInterface::netRetunValueProcess).
void reportReply(uint32_t act, const IFarmResult& result);

// The base of the reply classes that take the common head.
class ReplyResult : public IFarmResult {
public:
    explicit ReplyResult(const char* tag) : mTag(tag) {}
    bool decode(const uint8_t* data, uint32_t length) override;
    const char* tag() const { return mTag; }

protected:
    // The payload after the head; true when it was read whole.
    virtual bool decodePayload(PayloadReader& in) = 0;
    // For a decode whose head refusal differs: the head (a refusal logs
    // `headRefusal` with Ret, null: no line), then the payload; the success
    // flag is whether both were read whole, and is returned.
    bool decodeWithRefusal(const uint8_t* data, uint32_t length, const char* headRefusal);
    // For a class whose decodePayload sets the success flag itself (or
    // never): the head as decode reads it, then the payload; returns what
    // decodePayload returned, false when the head is refused.
    bool decodeLeavingFlag(const uint8_t* data, uint32_t length);

private:
    const char* mTag;
};

// A reply that carries the head only: nothing after it is read, and the
// handler works from the head and the request.
class HeadOnlyResult : public ReplyResult {
public:
    using ReplyResult::ReplyResult;

protected:
    bool decodePayload(PayloadReader&) override { return true; }
};

// A gained or stolen product (46 bytes; 42 in the catch-animal reply, which
// leaves out the third value and means 1).
struct tag_PRODUCT_INFO {
    static constexpr std::size_t kWireSize = 46;
    uint32_t productID = 0;
    uint32_t second = 0;
    uint32_t third = 0;
    uint32_t fourth = 0;
    char name[31] = {};
};
bool readProductInfo(PayloadReader& in, tag_PRODUCT_INFO* out, bool withThirdValue = true);

// One line of the reap-all list (50 bytes).
struct tag_PRODUCT_INFO_REAP_ALL {
    static constexpr std::size_t kWireSize = 50;
    uint32_t values[5] = {};
    char name[31] = {};
};
bool readProductInfoReapAll(PayloadReader& in, tag_PRODUCT_INFO_REAP_ALL* out);

// One animal (74 bytes); the pet state of 2017 to 2019 (66 bytes) is the same
// without its first two fields, which then stay 0.
struct tag_PET_INFO {
    static constexpr std::size_t kWireSize = 74;
    static constexpr std::size_t kStateWireSize = 66;
    uint32_t animalID = 0;
    uint32_t landStatus = 0;   // 1 the slot was emptied, 2 an animal stands there
    uint32_t animalType = 0;
    uint32_t nGrowType = 0;    // growth stage 0..5
    uint32_t fourth = 0;
    uint32_t totalGrowTime = 0;
    uint32_t timeUsed = 0;
    uint32_t foodAmount = 0;
    bool firstFlag = false;
    bool secondFlag = false;
    uint32_t lastFeedTime = 0;
    char name[31] = {};
};
bool readPetInfo(PayloadReader& in, tag_PET_INFO* out);
bool readPetState(PayloadReader& in, tag_PET_INFO* out);

constexpr std::size_t kPropsInfoWireSize = 8;

// An animal with its props (74 + 4 + k x 8 bytes).
struct PET_INFO_EX {
    std::unique_ptr<tag_PET_INFO> pet;
    std::vector<PROPS_INFO> props;
};
// False (logged) when the animal or its props do not fit.
bool readPetInfoEx(PayloadReader& in, PET_INFO_EX* out);

// The seven placement floats behind the integers of a placed object.
constexpr std::size_t kPlacementWireSize = 28;
void readPlacement(PayloadReader& in, float position[3], float rotation[4]);

constexpr std::size_t kEquipInfoWireSize = 36;
bool readEquipInfo(PayloadReader& in, tag_EQUIP_INFO* out);

struct tag_CRIB_INFO {
    static constexpr std::size_t kWireSize = 44;
    uint32_t first = 0;
    uint32_t modelID = 0;
    uint32_t third = 0;
    uint32_t fourth = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, z, w
};
bool readCribInfo(PayloadReader& in, tag_CRIB_INFO* out);

// A trough (lookum).
struct tag_BUCKET_INFO {
    static constexpr std::size_t kWireSize = 44;
    uint32_t lookumID = 0;
    uint32_t modelID = 0;
    uint32_t productCount = 0;
    uint32_t fourth = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, z, w
};
bool readBucketInfo(PayloadReader& in, tag_BUCKET_INFO* out);

// A product in a trough (46 bytes); lookumID is not on the wire: the caller
// sets the trough the record follows.
struct tag_BUCKET_PRODUCT_INFO {
    static constexpr std::size_t kWireSize = 46;
    uint32_t productID = 0;
    uint32_t count = 0;
    uint32_t modelID = 0;
    uint32_t fourth = 0;
    char name[31] = {};
    uint32_t lookumID = 0;
};
bool readBucketProductInfo(PayloadReader& in, tag_BUCKET_PRODUCT_INFO* out, uint32_t lookumID);

// A friend (356 bytes when sent whole).
struct tag_FRIEND_INFO {
    static constexpr std::size_t kWireSize = 356;
    uint64_t userID = 0;
    uint32_t values[7] = {};
    char telephone[21] = {};
    char firstText[151] = {};
    char nickname[151] = {};
};
bool readFriendInfo(PayloadReader& in, tag_FRIEND_INFO* out);

// The head of a class that overrides decode: false (logged `refusal`, by
// default "return code is %d!\n", with Ret under `tag`; null: no line) when
// parseHead refuses it.
bool readReplyHead(IFarmResult& result, const uint8_t* data, uint32_t length, const char* tag, uint32_t* used,
                   const char* refusal = kReturnCode);

// The price tip that ends some payloads; it must end the payload exactly.
struct PriceTip {
    static constexpr std::size_t kFixedSize = 13;
    bool read = false;       // the tail was read whole
    uint8_t present = 0;     // non-zero: show the tip
    uint32_t first = 0;
    uint32_t second = 0;
    std::string text;
};
// False (logged "wrong data size!\n" under "AccoucheRes") unless the rest of
// the payload is exactly one tail.
bool readPriceTip(PayloadReader& in, PriceTip* out);

}  // namespace Korrin
