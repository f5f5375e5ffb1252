// client/net/trade_replies.h
// The reply classes about goods: the bag (package), the storehouse, selling
// one product or all, buying with game money, buying with real money (order,
// validation, purchase history, tablet purchase), the product types and the
// shop's product details. The handlers hand the records to NetToGameInterface's
// trade appliers, which change the bag, storehouse and shop under the engine
// lock.
// Each object lives for one reply on the thread that finished the request.
#pragma once

#include "client/net/reply_records.h"

#include <string>
#include <vector>

namespace Korrin {

// A bag item (42 bytes); the name is UTF-8.
struct tag_PACKAGE_INFO {
    static constexpr std::size_t kWireSize = 42;
    uint32_t goodsID = 0;
    uint32_t count = 0;
    uint32_t goodsType = 0;
    char name[31] = {};
};

// A storehouse item (46 bytes); the name is UTF-8.
struct tag_STORAGE_INFO {
    static constexpr std::size_t kWireSize = 46;
    uint32_t goodsID = 0;
    uint32_t second = 0;  // the count
    uint32_t goodsType = 0;
    uint32_t fourth = 0;  // the storehouse value
    char name[31] = {};
};

// One sold entry, as the sale applier takes it.
struct tag_PRODUCT_TYPE_INFO {
    uint32_t goodsType = 0;
    uint32_t goodsID = 0;
    uint32_t count = 0;
};

// One purchase of the history: two numbers, the amount, the purchase time
// ("%d-%d-%d %d:%d:%d", 20 bytes with its terminator) and the goods name
// (UTF-8). A plain value: whoever keeps one keeps a copy.
struct tag_BUY_HISTORY_ITEM {
    static constexpr std::size_t kFixedSize = 36;
    uint32_t first = 0;
    uint32_t second = 0;
    float amount = 0.0f;
    char time[21] = {};
    std::string name;
};

// One product type (34 bytes).
struct tag_PRODUCT_TYPE_ENTRY {
    static constexpr std::size_t kWireSize = 34;
    uint32_t productType = 0;
    char name[31] = {};
};

// One shop item: 116 fixed bytes, then a text, three u32, a float and a
// second text. Fields by wire offset; the texts are UTF-8.
struct tag_PRODUCT_DETAILS {
    static constexpr std::size_t kFixedSize = 116;
    uint32_t goodsID = 0;      // 0
    uint32_t unused = 0;       // 4
    uint32_t valueB = 0;       // 8
    uint32_t valueI = 0;       // 12
    float valueJ = 0.0f;       // 16
    uint32_t valueA = 0;       // 20
    uint32_t valueC = 0;       // 24
    uint32_t grade = 0;        // 28
    float valueD = 0.0f;       // 32
    float valueE = 0.0f;       // 36
    uint32_t firstTime = 0;    // 40, seconds
    uint32_t secondTime = 0;   // 44, seconds
    char name[31] = {};        // 48
    uint32_t valueF = 0;       // 78
    uint32_t valueG = 0;       // 82
    char shortText[31] = {};   // 86
    std::string description;   // 116
    uint32_t valueH = 0;
    uint32_t nSaleState = 0;
    uint32_t yuanBao = 0;
    float rmb = 0.0f;
    std::string limitMsg;
};

// 3001: bag records to the end of the payload; a refused head is not logged.
class GPackageInfoResult : public ReplyResult {
public:
    GPackageInfoResult() : ReplyResult("PackageInfoRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<tag_PACKAGE_INFO> records;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 4001, 4002, 4003: two numbers, exactly 8 bytes.
class TwoNumberResult : public ReplyResult {
public:
    uint32_t first = 0;
    uint32_t second = 0;

protected:
    TwoNumberResult(const char* tag, const char* refusal) : ReplyResult(tag), mRefusal(refusal) {}
    bool decodePayload(PayloadReader& in) override;

private:
    const char* mRefusal;
};

class GSellProductResult : public TwoNumberResult {
public:
    GSellProductResult() : TwoNumberResult("SellProductRes", kNotEnoughData) {}
    void handle(IParam* param) override;
};

// Reports only failures: a purchase that went through reaches its applier alone.
class GPurchaseResult : public TwoNumberResult {
public:
    GPurchaseResult() : TwoNumberResult("PurchaseRes", kWrongDataSize) {}
    void handle(IParam* param) override;
};

class GSellAllResult : public TwoNumberResult {
public:
    GSellAllResult() : TwoNumberResult("SellAllRes", kNotEnoughData) {}
    void handle(IParam* param) override;
};

// 4004: a purchase with real money: a kept field, the order text, a text.
class GGBuyByRMBResult : public ReplyResult {
public:
    GGBuyByRMBResult() : ReplyResult("BuyByRMBRes") {}
    void handle(IParam* param) override;
    char kept[33] = {};
    char order[21] = {};  // not terminated on the wire; kept to 20 bytes
    std::string text;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 4005: one byte, kept.
class OrderValidateResult : public ReplyResult {
public:
    OrderValidateResult() : ReplyResult("OrderValidateRes") {}
    void handle(IParam*) override {}
    uint8_t value = 0;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 4006: the purchase history. Decode answers true for a readable head even
// when the records leave bytes over; only a whole reply sets success.
class BuyHistoryResult : public ReplyResult {
public:
    BuyHistoryResult() : ReplyResult("BuyHistoryRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    bool clear() override;
    uint32_t total = 0;
    float rate = 0.0f;
    uint32_t unused = 0;
    RecordList<tag_BUY_HISTORY_ITEM> records;

protected:
    bool decodePayload(PayloadReader& in) override;

private:
    bool mWhole = false;
};

// 6001: storehouse records while whole ones remain; a refused head is not logged.
class GStorageInfoResult : public ReplyResult {
public:
    GStorageInfoResult() : ReplyResult("StorageInfoRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<tag_STORAGE_INFO> records;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 6002: the product types (reported, not used).
class GFetchProductTypeResult : public ReplyResult {
public:
    GFetchProductTypeResult() : ReplyResult("ProductTypeRes") {}
    ~GFetchProductTypeResult() override;
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<tag_PRODUCT_TYPE_ENTRY> entries;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 6003: the shop's items of the requested product type.
class GProductDetailsResult : public ReplyResult {
public:
    GProductDetailsResult() : ReplyResult("DetailsRes") {}
    void handle(IParam* param) override;
    bool clear() override;
    RecordList<tag_PRODUCT_DETAILS> records;

protected:
    bool decodePayload(PayloadReader& in) override;
};

// 7019: the head only; the code goes to the purchase dialogs.
class GIPadBuyResult : public HeadOnlyResult {
public:
    GIPadBuyResult() : HeadOnlyResult("IPadBuyRes") {}
    bool decode(const uint8_t* data, uint32_t length) override;
    void handle(IParam* param) override;
};

// The rows of the command table for these replies.
std::vector<ResultClassEntry> tradeResultClasses();

}  // namespace Korrin
