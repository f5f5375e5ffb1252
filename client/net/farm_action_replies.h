// client/net/farm_action_replies.h
// The reply classes of the player's actions on a farm: reaping a trough or
// everything, adding, feeding, catching, curing and drugging animals, giving
// birth (one or all), procreation, using props and ornaments, stealing one
// product or all. Most payloads end with the price tip; most handlers read
// the animal or product id back from their request. The handlers hand the
// decoded values to NetToGameInterface's action appliers, which change the
// pools under the engine lock.
// Each object lives for one reply on the thread that finished the request.
#pragma once

#include "client/net/reply_records.h"

#include <vector>

namespace Korrin {

// What a catch earned (16 bytes).
struct tag_PRIZE_INFO {
    static constexpr std::size_t kWireSize = 16;
    uint32_t experience = 0;
    uint32_t level = 0;
    uint32_t experienceGained = 0;
    uint32_t fourth = 0;
};

// A reply whose payload may end with the price tip; the tip is shown by the
// handler whenever it was read whole with its present byte set.
class PriceTipResult : public ReplyResult {
public:
    using ReplyResult::ReplyResult;
    PriceTip tip;

protected:
    // NetToGameInterface::decodePriceTip when the tip asks for it.
    void showTip() const;
};

// 1012: reaping one trough.
class GReapResult : public PriceTipResult {
public:
    GReapResult() : PriceTipResult("ReapRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    uint32_t a = 0, b = 0, c = 0;
    RecordList<tag_PRODUCT_INFO> products;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2014: an animal added from the bag (exactly 90 bytes).
class GAddPetResult : public ReplyResult {
public:
    static constexpr std::size_t kPayloadSize = 90;
    GAddPetResult() : ReplyResult("AddPetRes") {}
    void handle(IParam* param) override;
    uint32_t h[4] = {};
    tag_PET_INFO pet;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2015: grass fed into the pen; a refused head logs "error occur!\n".
class GFeedResult : public ReplyResult {
public:
    GFeedResult() : ReplyResult("FeedRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    uint32_t values[6] = {};  // a to f

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2016: an animal caught (harvested).
class GCatchAnimalResult : public PriceTipResult {
public:
    static constexpr std::size_t kProductWireSize = tag_PRODUCT_INFO::kWireSize - 4;
    GCatchAnimalResult() : PriceTipResult("CatchAnimalRes") {}
    void handle(IParam* param) override;
    tag_PRIZE_INFO prize;
    tag_PRODUCT_INFO product;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2017: one animal gave birth.
class GAccoucheResult : public PriceTipResult {
public:
    GAccoucheResult() : PriceTipResult("AccoucheRes") {}
    void handle(IParam* param) override;
    uint32_t h[6] = {};
    tag_PET_INFO pet;  // the pet state: no animal id on the wire

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2018: an animal cured.
class GCurePetResult : public PriceTipResult {
public:
    GCurePetResult() : PriceTipResult("CurePetRes") {}
    void handle(IParam* param) override;
    uint32_t values[4] = {};  // a to d
    tag_PET_INFO pet;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2019: a friend's animal drugged.
class GDoEvilResult : public PriceTipResult {
public:
    GDoEvilResult() : PriceTipResult("DoEvilRes") {}
    void handle(IParam* param) override;
    tag_PET_INFO pet;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2022: procreation; the entries are checked and not kept.
class GProcreateResult : public ReplyResult {
public:
    static constexpr std::size_t kEntrySize = tag_PRODUCT_INFO::kWireSize + tag_PET_INFO::kWireSize;
    GProcreateResult() : ReplyResult("ProcreateRes") {}
    void handle(IParam* param) override;
    uint32_t entries = 0;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2024: every animal gave birth.
class GAccoucheAllResult : public PriceTipResult {
public:
    GAccoucheAllResult() : PriceTipResult("AccoucheAllRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    uint32_t h[6] = {};
    RecordList<tag_PET_INFO> animals;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2025: everything reaped.
class GReapAllResult : public PriceTipResult {
public:
    GReapAllResult() : PriceTipResult("ReapAllRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    uint32_t a = 0, b = 0, c = 0;
    RecordList<tag_PRODUCT_INFO_REAP_ALL> products;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 2026 (head only): a prop used on an animal; the applier runs whatever the reply said.
class UsePropsResult : public HeadOnlyResult {
public:
    UsePropsResult() : HeadOnlyResult("UsePropsRes") {}
    void handle(IParam* param) override;
};

// 6006 (head only): an owned ornament placed.
class GUseOrnamentResult : public HeadOnlyResult {
public:
    GUseOrnamentResult() : HeadOnlyResult("UseOrnamentRes") {}
    void handle(IParam* param) override;
};

// 5003 (one product of a trough) and 5014 (everything) stolen.
class GStealResult : public PriceTipResult {
public:
    GStealResult() : GStealResult("StealRes", kWrongDataSize) {}
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<tag_PRODUCT_INFO> products;

protected:
    GStealResult(const char* tag, const char* countRefusal) : PriceTipResult(tag), mCountRefusal(countRefusal) {}
    bool decodePayload(PayloadReader& in) override;

private:
    const char* mCountRefusal;
};

class GStealAllResult : public GStealResult {
public:
    GStealAllResult() : GStealResult("StealAllRes", kWrongData) {}
    void handle(IParam* param) override;
};

// The rows of the command table for these replies.
std::vector<ResultClassEntry> farmActionResultClasses();

}  // namespace Korrin
