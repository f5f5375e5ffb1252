// client/net/trade_replies.cpp
#include "client/net/trade_replies.h"

#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "engine/core/log.h"
#include "protocol/commands.h"

#include <list>

namespace Korrin {

namespace {

NetToGameInterface* game() { return NetToGameInterface::getInstance(); }

// Wire numbers are unsigned while the appliers take int, so a value above 0x7FFFFFFF turns
// negative: 0xFFFFFFFF arrives as -1.
int asInt(uint32_t value) { return static_cast<int>(value); }

}  // namespace

// --- 3001 ---------------------------------------------------------------

bool GPackageInfoResult::decode(const uint8_t* data, uint32_t length) {
    return decodeWithRefusal(data, length, nullptr);
}

// No count precedes the records, so their number follows from the payload size. Each takes 42
// bytes, three u32 and 30 bytes of name, which is why one size test per turn covers all four
// reads. A payload of 84 bytes gives two records; one of 100 also reads two, then fails on the 16
// left over. An empty payload is a valid empty bag.
bool GPackageInfoResult::decodePayload(PayloadReader& in) {
    while (in.remaining() >= tag_PACKAGE_INFO::kWireSize) {
        std::unique_ptr<tag_PACKAGE_INFO> record(new tag_PACKAGE_INFO);
        record->goodsID = in.u32();
        record->count = in.u32();
        record->goodsType = in.u32();
        in.fixedText(record->name);
        records.push_back(std::move(record));
    }
    // A partial record at the end fails the reply without a line.
    return in.remaining() == 0;
}

bool GPackageInfoResult::clear() {
    records.clear();
    return true;
}

// The outcome is reported for failures too, but the bag is applied only on success.
void GPackageInfoResult::handle(IParam*) {
    reportReply(kCmdFetchPackage, *this);
    if (success) game()->decodeBagEx(borrowed(records));
}

// --- 4001, 4002, 4003 -------------------------------------------------------

bool TwoNumberResult::decodePayload(PayloadReader& in) {
    // The length must match exactly, so both reads below need no check of their own. The refusal
    // text is the one the derived class gave its constructor.
    if (!in.exactly(8, mRefusal)) return false;
    first = in.u32();
    second = in.u32();
    return true;
}

// The reply holds only two numbers and does not say what was sold, so the goods are taken from the
// request that caused it. A null or differently typed param makes the cast null, and the sale is
// then logged but not applied.
void GSellProductResult::handle(IParam* param) {
    reportReply(kCmdSellProduct, *this);
    if (!success) return;
    const GSellProductsParam* request = dynamic_cast<const GSellProductsParam*>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    // The request's members have neutral names; their order is type, id, count. Swapping two would
    // still compile, since all are u32.
    tag_PRODUCT_TYPE_INFO sold;
    sold.goodsType = request->first;
    sold.goodsID = request->second;
    sold.count = request->third;
    // The reply's numbers go over in reverse, second before first, unlike in the sell-all handler.
    game()->sellPurchaseMsg(asInt(second), asInt(first), {sold});
}

// The reply is reported when it failed or when its request is missing; otherwise only the applier
// hears of it. The applier's arguments mix both sources: reply numbers 5 and 900 with request
// values 1, 2, 3 become (900, 1, 2, 3, 5).
void GPurchaseResult::handle(IParam* param) {
    const GPurchaseParam* request = dynamic_cast<const GPurchaseParam*>(param);
    if (!success || !request) {
        if (success) logPrint(tag(), "no expected param\n");
        reportReply(kCmdPurchase, *this);
        return;
    }
    game()->purchaseGoodsMsg(asInt(second), asInt(request->first), asInt(request->second), asInt(request->third),
                             asInt(first));
}

void GSellAllResult::handle(IParam*) {
    reportReply(kCmdSellAll, *this);
    if (success) game()->sellAllPurchase(asInt(first), asInt(second));
}

// --- 4004 ---------------------------------------------------------------

bool GGBuyByRMBResult::decodePayload(PayloadReader& in) {
    // The two fixed fields take 32 and 20 bytes, 52 of the 56 asked for, which leaves 4 for the
    // start of the text.
    if (!in.need(56)) return false;
    in.fixedText(kept);
    in.fixedText(order);
    return in.text(&text);
}

void GGBuyByRMBResult::handle(IParam*) {
    if (success) {
        game()->resultSms(order, text.c_str());
        return;
    }
    // Reached only on failure: the code is stored before the hint is raised.
    GNetToLogin::getInstance()->setLastCode(asInt(ErrorCode));
    game()->errorHint(1);
}

// --- 4005 ---------------------------------------------------------------

bool OrderValidateResult::decodePayload(PayloadReader& in) {
    if (!in.need(1)) return false;
    value = in.u8();
    return true;
}

// --- 4006 ---------------------------------------------------------------

bool BuyHistoryResult::decode(const uint8_t* data, uint32_t length) {
    // Readability and success are kept apart here. Two good records followed by three stray bytes
    // make decode answer true with success false, so the handler then applies nothing. The flag is
    // reset first because decodePayload sets it only when it reaches its end.
    uint32_t used = 0;
    if (!readReplyHead(*this, data, length, tag(), &used)) return false;
    PayloadReader in(data + used, length - used, tag());
    mWhole = false;
    if (!decodePayload(in) || in.failed()) return false;
    success = mWhole;
    return true;
}

bool BuyHistoryResult::decodePayload(PayloadReader& in) {
    if (!in.need(16)) return false;
    total = in.u32();
    rate = in.f32();
    unused = in.u32();
    const uint32_t count = in.u32();
    // The count is not weighed against the payload beforehand; the test inside the loop stops an
    // excessive count at the first record that does not fit.
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.need(tag_BUY_HISTORY_ITEM::kFixedSize)) return false;
        std::unique_ptr<tag_BUY_HISTORY_ITEM> record(new tag_BUY_HISTORY_ITEM);
        record->first = in.u32();
        record->second = in.u32();
        record->amount = in.f32();
        in.fixedText(record->time, 20);
        if (!in.text(&record->name)) return false;
        records.push_back(std::move(record));
    }
    mWhole = in.remaining() == 0;
    return true;
}

bool BuyHistoryResult::clear() {
    records.clear();
    return true;
}

// A failed history is dropped silently: nothing is reported and no applier is called.
void BuyHistoryResult::handle(IParam*) {
    if (success) game()->buyHistory(total, borrowed(records), rate);
}

// --- 6001 ---------------------------------------------------------------

bool GStorageInfoResult::decode(const uint8_t* data, uint32_t length) {
    return decodeWithRefusal(data, length, nullptr);
}

// Unlike the bag, this cannot fail on its length: 100 bytes give two records of 46 and the last 8
// are dropped.
bool GStorageInfoResult::decodePayload(PayloadReader& in) {
    while (in.remaining() >= tag_STORAGE_INFO::kWireSize) {
        std::unique_ptr<tag_STORAGE_INFO> record(new tag_STORAGE_INFO);
        record->goodsID = in.u32();
        record->second = in.u32();
        record->goodsType = in.u32();
        record->fourth = in.u32();
        in.fixedText(record->name);
        records.push_back(std::move(record));
    }
    // Fewer bytes than a record at the end are ignored.
    in.skip(in.remaining());
    return true;
}

bool GStorageInfoResult::clear() {
    records.clear();
    return true;
}

void GStorageInfoResult::handle(IParam*) {
    reportReply(kCmdFetchStorageInfo, *this);
    if (success) game()->decodeStoreHouseEx(borrowed(records));
}

// --- 6002 ---------------------------------------------------------------

GFetchProductTypeResult::~GFetchProductTypeResult() { GFetchProductTypeResult::clear(); }

bool GFetchProductTypeResult::decodePayload(PayloadReader& in) {
    constexpr const char* kRefusal = "parse error : not enough data!\n";
    if (!in.need(4, kRefusal)) return false;
    const uint32_t count = in.u32();
    // Checking the count once for all entries lets the loop read without further tests; three
    // entries need 102 bytes.
    if (!in.fits(count, tag_PRODUCT_TYPE_ENTRY::kWireSize, kRefusal)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<tag_PRODUCT_TYPE_ENTRY> entry(new tag_PRODUCT_TYPE_ENTRY);
        entry->productType = in.u32();
        in.fixedText(entry->name);
        entries.push_back(std::move(entry));
    }
    in.skip(in.remaining());
    return true;
}

bool GFetchProductTypeResult::clear() {
    // The destructor calls clear as well, so this line is also logged when the object dies, even
    // if the list is already empty.
    logPrint(tag(), "clear fuc call!\n");
    entries.clear();
    return true;
}

void GFetchProductTypeResult::handle(IParam*) { reportReply(kCmdFetchProductType, *this); }

// --- 6003 ---------------------------------------------------------------

bool GProductDetailsResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    const uint32_t count = in.u32();
    // This is only a lower bound, as it counts the 116 fixed bytes and not the texts and numbers
    // behind them. Two records pass with 232 bytes, yet each carries at least 20 more, so the loop
    // tests again for every record.
    if (!in.fits(count, tag_PRODUCT_DETAILS::kFixedSize, kWrongDataSize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.need(tag_PRODUCT_DETAILS::kFixedSize, kWrongDataSize)) return false;
        std::unique_ptr<tag_PRODUCT_DETAILS> r(new tag_PRODUCT_DETAILS);
        // The reads follow the wire offsets, not the letters in the member names; moving one
        // shifts every value after it.
        r->goodsID = in.u32();
        r->unused = in.u32();
        r->valueB = in.u32();
        r->valueI = in.u32();
        r->valueJ = in.f32();
        r->valueA = in.u32();
        r->valueC = in.u32();
        r->grade = in.u32();
        r->valueD = in.f32();
        r->valueE = in.f32();
        r->firstTime = in.u32();
        r->secondTime = in.u32();
        in.fixedText(r->name);
        r->valueF = in.u32();
        r->valueG = in.u32();
        in.fixedText(r->shortText);
        if (!in.text(&r->description, kWrongDataSize)) return false;
        if (!in.need(4, kWrongDataSize)) return false;
        r->valueH = in.u32();
        // Each trailing field is tested separately so that the log names the one where the data
        // ran out.
        if (!in.need(4, "wrong data size in nSaleState!\n")) return false;
        r->nSaleState = in.u32();
        if (!in.need(4, "wrong data size in YuanBao Price!\n")) return false;
        r->yuanBao = in.u32();
        if (!in.need(4, "wrong data size in New  Price RMB!\n")) return false;
        r->rmb = in.f32();
        if (!in.need(4, "wrong data size in LimitMsg Length!\n")) return false;
        const uint32_t limitLength = in.u32();
        // The length comes from the wire and is compared with what remains before any text is
        // built, so 0xFFFFFFFF is refused here.
        if (limitLength > in.remaining()) return in.refuse("wrong data size in LimitMsg MSG!\n");
        r->limitMsg = in.bytes().string(limitLength);
        records.push_back(std::move(r));
    }
    // Nothing may follow the last record.
    return in.remaining() == 0;
}

bool GProductDetailsResult::clear() {
    records.clear();
    return true;
}

// Failures return before the report, so they leave no trace here. The requested value is passed
// along to tell the applier which request the list answers.
void GProductDetailsResult::handle(IParam* param) {
    if (!success) return;
    reportReply(kCmdProductDetails, *this);
    const GProductDetailsParam* request = dynamic_cast<const GProductDetailsParam*>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    game()->decodeShopEx(borrowed(records), asInt(request->value));
}

// --- 7019 ---------------------------------------------------------------

bool GIPadBuyResult::decode(const uint8_t* data, uint32_t length) {
    // The head's length is required by the call but not needed afterwards, since no payload is
    // read.
    uint32_t used = 0;
    return readReplyHead(*this, data, length, tag(), &used);
}

// The code is stored on success and failure alike.
void GIPadBuyResult::handle(IParam*) { GNetToLogin::getInstance()->setLastCode(asInt(ErrorCode)); }

// Pairs each command with the function that makes its reply object; a reply class added here needs
// its own row.
std::vector<ResultClassEntry> tradeResultClasses() {
    return {
        {kCmdFetchPackage, makeResult<GPackageInfoResult>},      {kCmdSellProduct, makeResult<GSellProductResult>},
        {kCmdPurchase, makeResult<GPurchaseResult>},         {kCmdSellAll, makeResult<GSellAllResult>},
        {kCmdBuyByRMB, makeResult<GGBuyByRMBResult>},        {kCmdOrderValidate, makeResult<OrderValidateResult>},
        {kCmdBuyHistory, makeResult<BuyHistoryResult>},        {kCmdFetchStorageInfo, makeResult<GStorageInfoResult>},
        {kCmdFetchProductType, makeResult<GFetchProductTypeResult>}, {kCmdProductDetails, makeResult<GProductDetailsResult>},
        {kCmdIPadBuy, makeResult<GIPadBuyResult>},
    };
}

}  // namespace Korrin
