// client/net/farm_scene_replies.h
// The reply classes that describe a farm rather than answer an action: its
// placed objects (1011), its animals (1009), the trough products on their
// own (1013), a pen upgrade (2021), the periodic growth update (2023), the
// shop's scene themes (6004), the level-experience table (7001) and the
// animal talk texts (7017). Their handlers hand the decoded records to
// NetToGameInterface's farm appliers, which change the pools and the scene
// under the engine lock.
// Each object lives for one reply on the thread that finished the request.
#pragma once

#include "client/net/reply_records.h"

#include <list>
#include <string>
#include <vector>

namespace Korrin {

// Animal groups until the payload ends (1009 and 2023).
class GFarmPetsInfoResult : public ReplyResult {
public:
    GFarmPetsInfoResult() : ReplyResult("FarmPetsRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<PET_INFO_EX> groups;

protected:
    GFarmPetsInfoResult(const char* tag, bool leftOverAllowed) : ReplyResult(tag), mLeftOverAllowed(leftOverAllowed) {}
    bool decodePayload(PayloadReader& in) override;

private:
    bool mLeftOverAllowed = false;
};

// The growth update: the same groups; bytes after the last whole group are
// ignored, and a refused head logs "error occur!\n".
class GGrowUpResult : public GFarmPetsInfoResult {
public:
    GGrowUpResult() : GFarmPetsInfoResult("GrowUpRes", true) {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
};

// The farm layout: birth sites, pens, a third list nothing uses, troughs with
// their products, then up to three ornament model values.
class GFarmConfigResult : public ReplyResult {
public:
    GFarmConfigResult() : ReplyResult("FarmConfigRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<tag_EQUIP_INFO> birthSites;
    RecordList<tag_CRIB_INFO> cribs;
    RecordList<tag_EQUIP_INFO> third;
    RecordList<tag_BUCKET_INFO> lookums;
    RecordList<tag_BUCKET_PRODUCT_INFO> products;
    uint32_t ornamentValues[3] = {0, 0, 0};

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The products of the farm's troughs, bucket by bucket.
class GFetchBucketInfoResult : public ReplyResult {
public:
    static constexpr std::size_t kBucketHeadSize = 20;
    GFetchBucketInfoResult() : ReplyResult("BucketInfoRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<tag_BUCKET_PRODUCT_INFO> products;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// A pen upgrade: two values and exactly n birth-site records. The handler
// applies whatever was read, also after a failed decode.
class GUpdateCribResult : public ReplyResult {
public:
    GUpdateCribResult() : ReplyResult("UpdateCribRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    uint32_t first = 0;
    uint32_t second = 0;
    RecordList<tag_EQUIP_INFO> records;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// One of the three parts of a scene theme, in wire order (theme types 1, 2
// and 3).
struct THEME_PART {
    std::string textA;
    std::string textB;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    float value3 = 0.0f;
    uint32_t goodsID = 0;
    uint32_t itemValue = 0;  // type 1: an environment id; types 2 and 3: a model id
    uint32_t usedState = 0;
    char shortText[20] = {};  // char[19] on the wire, kept terminated
    uint32_t last = 0;
};

// A scene theme of the shop (UTF-8 texts as they arrived).
struct THEME_ITEM {
    std::string name;
    THEME_PART parts[3];
};

// One row of the level-experience table.
struct tag_EXP_LEVEL {
    static constexpr std::size_t kWireSize = 12;
    uint32_t grade = 0;
    uint32_t experience = 0;
    uint32_t third = 0;
};

// An ornament the player owns, as the server lists it.
struct Owner_Ornament {
    std::string name;
    std::string description;
    int modelID = 0;
    int goodsID = 0;
    int type = 0;
    int status = 0;
};

// The shop's scene themes. An item broken in the middle leaves the success
// flag unset (the handler then applies nothing) while decode still returns
// true; the items read before it stay in the list until clear().
class GGetThemeResult : public ReplyResult {
public:
    GGetThemeResult() : ReplyResult("GetThemeRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<THEME_ITEM> items;

protected:
    bool decodePayload(PayloadReader& in) override;

private:
    bool readPart(PayloadReader& in, THEME_PART* part, bool logged);
    bool mItemsWhole = false;
};

// The level-experience table: a float, then 12-byte rows to the end. Bytes
// after the last whole row leave the success flag unset; decode still
// returns true.
class GExpLevelResult : public ReplyResult {
public:
    GExpLevelResult() : ReplyResult("ExpLevelRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    bool clear() override;
    float rate = 0.0f;
    std::list<tag_EXP_LEVEL> levels;

protected:
    bool decodePayload(PayloadReader& in) override;

private:
    bool mNothingLeft = false;
};

// The animal talk texts; each finished group goes to the scene configuration
// pool during decode.
class AnimalTalkResult : public ReplyResult {
public:
    AnimalTalkResult() : ReplyResult("AnimalTalkRes") {}
    void handle(IParam*) override {}
    uint32_t groupsStored = 0;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// The rows of the command table for these replies.
std::vector<ResultClassEntry> farmSceneResultClasses();

}  // namespace Korrin
