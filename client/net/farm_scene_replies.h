// client/net/farm_scene_replies.h
// The reply classes that describe a farm rather than answer an action: its
// placed objects (1011), its animals (1009), the trough products on their
// own (1013), a pen upgrade (2021), the periodic growth update (2023) and
// the animal talk texts (7017). Their handlers hand the decoded records to
// NetToGameInterface's farm appliers, which change the pools and the scene
// under the engine lock.
// Each object lives for one reply on the thread that finished the request.
#pragma once

#include "client/net/reply_records.h"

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
