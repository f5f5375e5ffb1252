// client/net/farm_scene_replies.cpp
#include "client/net/farm_scene_replies.h"

#include "client/game/scene_config_pool.h"
#include "client/net/net_to_game_interface.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"

#include <list>

namespace Korrin {

namespace {

// Decodes the replies that describe a farm and passes the records on to the game. A decodePayload
// reads its records in wire order, testing the bytes left as it goes, into lists the result object
// owns; handle then lends these lists to NetToGameInterface, in most classes only when success is
// set. The theme and level replies keep a completeness flag of their own and fold it into success
// after the base decode. The animal talk reply has no work left for handle, because each group
// enters the scene configuration pool during decode.
constexpr const char* kParseNotEnough = "parse error : not enough data!\n";

// The trough number is not part of what is read here, so the caller passes it in and it goes to
// the reader of every product. That matters because the products of all troughs end up in one flat
// list.
bool readProducts(PayloadReader& in, uint32_t count, uint32_t lookumID, RecordList<tag_BUCKET_PRODUCT_INFO>* out) {
    return readRecords(in, count, out, [lookumID](PayloadReader& reader, tag_BUCKET_PRODUCT_INFO* product) {
        return readBucketProductInfo(reader, product, lookumID);
    });
}

}  // namespace

// --- 1009 and 2023 ------------------------------------------------------

bool GFarmPetsInfoResult::decodePayload(PayloadReader& in) {
    // No count precedes the groups, so the bytes left decide. Fewer than one fixed record end the
    // loop, and the return below decides whether such a rest is an error.
    while (in.remaining() >= tag_PET_INFO::kWireSize) {
        std::unique_ptr<PET_INFO_EX> group(new PET_INFO_EX);
        if (!readPetInfoEx(in, group.get())) return false;
        // A group joins the list only when it was read whole. If a later one breaks, the earlier
        // ones stay in the list although decoding fails.
        groups.push_back(std::move(group));
    }
    return mLeftOverAllowed || in.remaining() == 0;
}

bool GFarmPetsInfoResult::clear() {
    groups.clear();
    return true;
}

void GFarmPetsInfoResult::handle(IParam*) {
    reportReply(kCmdPetsInfo, *this);
    // The list holds plain pointers to records this object still owns. dispatchReply deletes the
    // object right after handle, so the pointers must not be used beyond that.
    if (success) NetToGameInterface::getInstance()->decodeAnimalEx(borrowed(groups));
}

bool GGrowUpResult::decode(const uint8_t* data, uint32_t length) {
    return decodeWithRefusal(data, length, "error occur!\n");
}

void GGrowUpResult::handle(IParam*) {
    reportReply(kCmdGrowUp, *this);
    if (success) NetToGameInterface::getInstance()->AnimalStatusUpdateEx(borrowed(groups));
}

// --- 1011 ---------------------------------------------------------------

bool GFarmConfigResult::decodePayload(PayloadReader& in) {
    if (!in.need(4, kParseNotEnough)) return false;
    const uint32_t sites = in.u32();
    // The count is checked against the bytes left before any record is allocated, so an absurd
    // count is refused at once instead of filling memory until the data runs out.
    if (!in.fits(sites, kEquipInfoWireSize, kParseNotEnough) || !readRecords(in, sites, &birthSites, readEquipInfo))
        return false;

    if (!in.need(4, kParseNotEnough)) return false;
    const uint32_t cribCount = in.u32();
    if (!in.fits(cribCount, tag_CRIB_INFO::kWireSize) || !readRecords(in, cribCount, &cribs, readCribInfo))
        return false;

    if (!in.need(4)) return false;
    const uint32_t thirdCount = in.u32();
    // This list is never handed on, but it has to be read, or the trough count behind it would be
    // taken from the wrong place.
    if (!in.fits(thirdCount, kEquipInfoWireSize) || !readRecords(in, thirdCount, &third, readEquipInfo)) return false;

    if (!in.need(4)) return false;
    const uint32_t lookumCount = in.u32();
    // The number of troughs has no check up front. Each turn needs at least the four bytes of its
    // product count, so a number that is too large ends in a failed read.
    for (uint32_t i = 0; i < lookumCount; ++i) {
        std::unique_ptr<tag_BUCKET_INFO> lookum(new tag_BUCKET_INFO);
        if (!readBucketInfo(in, lookum.get()) || !in.need(4)) return false;
        const uint32_t count = in.u32();
        if (!in.fits(count, tag_BUCKET_PRODUCT_INFO::kWireSize)) return false;
        if (!readProducts(in, count, lookum->lookumID, &products)) return false;
        lookums.push_back(std::move(lookum));
    }

    // The three values are optional and those missing keep their zero. With 8 bytes left the first
    // two are set; with 6 left one is set, and the 2 stray bytes make the return below false.
    for (uint32_t& value : ornamentValues) {
        if (in.remaining() < 4) break;
        value = in.u32();
    }
    return in.remaining() == 0;
}

bool GFarmConfigResult::clear() {
    birthSites.clear();
    cribs.clear();
    third.clear();
    lookums.clear();
    products.clear();
    return true;
}

// Troughs are handed over before the products that were read under their numbers. The ornament
// values go along even when the reply had none, as zeros then.
void GFarmConfigResult::handle(IParam*) {
    reportReply(kCmdFarmConfig, *this);
    if (!success) return;
    NetToGameInterface* game = NetToGameInterface::getInstance();
    game->decodeBirthSiteEx(borrowed(birthSites));
    game->decodeCribEx(borrowed(cribs));
    game->decodeLookumEx(borrowed(lookums));
    game->decodeProductEx(borrowed(products));
    game->decodeOrnamentExModelInfo(static_cast<int>(ornamentValues[0]), static_cast<int>(ornamentValues[1]),
                                    static_cast<int>(ornamentValues[2]));
}

// --- 1013 ---------------------------------------------------------------

bool GFetchBucketInfoResult::decodePayload(PayloadReader& in) {
    if (!in.need(4, kWrongDataSize)) return false;
    const uint32_t buckets = in.u32();
    for (uint32_t i = 0; i < buckets; ++i) {
        if (!in.need(kBucketHeadSize, kWrongDataSize)) return false;
        const uint32_t lookumID = in.u32();
        // The 20 bytes of a bucket head are the trough number (4), 12 bytes passed over here and
        // the product count (4).
        in.skip(12);
        const uint32_t count = in.u32();
        if (!in.fits(count, tag_BUCKET_PRODUCT_INFO::kWireSize, kWrongDataSize)) return false;
        if (!readProducts(in, count, lookumID, &products)) return false;
    }
    // Bytes after the last bucket are accepted, unlike in the farm layout reply, which must end
    // exactly.
    return true;
}

bool GFetchBucketInfoResult::clear() {
    products.clear();
    return true;
}

void GFetchBucketInfoResult::handle(IParam*) {
    reportReply(kCmdFetchBucketInfo, *this);
    if (success) NetToGameInterface::getInstance()->decodeProductEx(borrowed(products));
}

// --- 2021 ---------------------------------------------------------------

bool GUpdateCribResult::decodePayload(PayloadReader& in) {
    if (!in.need(12)) return false;
    first = in.u32();
    second = in.u32();
    const uint32_t count = in.u32();
    // The records must fill the rest of the payload exactly. The division comes first so that a
    // huge count cannot wrap the product and match by accident.
    if (count > in.remaining() / kEquipInfoWireSize || in.remaining() != count * kEquipInfoWireSize)
        return in.refuse(kWrongDataSize);
    return readRecords(in, count, &records, readEquipInfo);
}

bool GUpdateCribResult::clear() {
    records.clear();
    return true;
}

void GUpdateCribResult::handle(IParam*) {
    reportReply(kCmdUpdateCrib, *this);
    std::list<tag_EQUIP_INFO*> list = borrowed(records);
    // The call is made without a look at success, so ErrorCode has to tell the outcome: it is
    // 10000 after a good head, even if the records behind it were malformed, and still 0 after a
    // transport error, when the list is empty too.
    NetToGameInterface::getInstance()->updatePeng(list, -1, static_cast<int>(ErrorCode), static_cast<int>(first),
                                                  static_cast<int>(second));
}

// --- 6004 ---------------------------------------------------------------

namespace {

// Room for `count` more bytes; the short case logs `text` when given.
bool room(PayloadReader& in, std::size_t count, const char* text) {
    if (in.remaining() >= count) return true;
    if (text) logPrint(in.tag(), "%s", text);
    return false;
}

// A length-prefixed text whose checks log the given texts (null: silent).
bool themeText(PayloadReader& in, std::string* out, const char* lengthLog, const char* textLog) {
    if (!room(in, 4, lengthLog)) return false;
    const uint32_t length = in.u32();
    // The length is tested before the string is built. A length of 0 passes and gives an empty
    // text.
    if (!room(in, length, textLog)) return false;
    *out = in.bytes().string(length);
    return true;
}

}  // namespace

// Only the second part's checks are logged, each with its own mark.
bool GGetThemeResult::readPart(PayloadReader& in, THEME_PART* part, bool logged) {
    auto mark = [logged](const char* text) { return logged ? text : nullptr; };
    // With both texts empty a part takes 55 bytes: two lengths (8), six words (24), the short text
    // (19) and the last word (4).
    if (!themeText(in, &part->textA, nullptr, mark("1"))) return false;
    if (!themeText(in, &part->textB, mark("2"), mark("3"))) return false;
    if (!room(in, 4, mark("4"))) return false;
    part->value1 = in.u32();
    if (!room(in, 4, mark("5"))) return false;
    part->value2 = in.u32();
    if (!room(in, 4, mark("6"))) return false;
    part->value3 = in.f32();
    // This check shares its mark with the one before, so a "6" in the log can mean either value3
    // or goodsID.
    if (!room(in, 4, mark("6"))) return false;
    part->goodsID = in.u32();
    if (!room(in, 4, mark("7"))) return false;
    part->itemValue = in.u32();
    if (!room(in, 4, nullptr)) return false;
    part->usedState = in.u32();
    if (!room(in, 19, nullptr)) return false;
    // The width is given because the field has 20 chars, one more than the wire sends.
    in.fixedText(part->shortText, 19);
    if (!room(in, 4, nullptr)) return false;
    part->last = in.u32();
    return true;
}

bool GGetThemeResult::decodePayload(PayloadReader& in) {
    // Cleared first, so that an early return cannot leave the flag of a former decode standing.
    mItemsWhole = false;
    if (!in.need(4, "not enough data\n")) return false;
    const uint32_t count = in.u32();
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<THEME_ITEM> item(new THEME_ITEM);
        bool ok = themeText(in, &item->name, nullptr, nullptr);
        // Reading stops at the first part that fails, since the position of the next one is then
        // unknown.
        for (int part = 0; ok && part < 3; ++part) ok = readPart(in, &item->parts[part], part == 1);
        // A broken item is dropped; the list read so far stays for clear().
        if (!ok) return true;
        items.push_back(std::move(item));
    }
    // Reached only when every announced item was read, which includes a count of 0: an empty list
    // is a whole one.
    mItemsWhole = true;
    return true;
}

bool GGetThemeResult::decode(const uint8_t* data, uint32_t length) {
    const bool read = ReplyResult::decode(data, length);
    // The base decode also returns true for a list that broke off, so success is set again here
    // from both conditions.
    success = read && mItemsWhole;
    return read;
}

bool GGetThemeResult::clear() {
    items.clear();
    mItemsWhole = false;
    return IFarmResult::clear();
}

void GGetThemeResult::handle(IParam*) {
    reportReply(kCmdGetTheme, *this);
    if (success) NetToGameInterface::getInstance()->decodeTheme(borrowed(items));
}

// --- 7001 ---------------------------------------------------------------

bool GExpLevelResult::decodePayload(PayloadReader& in) {
    mNothingLeft = false;
    if (!in.need(4)) return false;
    rate = in.f32();
    // The row count is fixed before the loop because remaining() shrinks with each read. With 30
    // bytes behind the rate, 2 rows are read and 6 bytes stay, so mNothingLeft becomes false.
    const std::size_t rows = in.remaining() / tag_EXP_LEVEL::kWireSize;
    for (std::size_t i = 0; i < rows; ++i) {
        tag_EXP_LEVEL level;
        level.grade = in.u32();
        level.experience = in.u32();
        level.third = in.u32();
        levels.push_back(level);
    }
    mNothingLeft = in.remaining() == 0;
    return true;
}

bool GExpLevelResult::decode(const uint8_t* data, uint32_t length) {
    const bool read = ReplyResult::decode(data, length);
    // As with the themes, the flag is narrowed after the base decode, so a table with a broken
    // tail is never applied.
    success = read && mNothingLeft;
    return read;
}

bool GExpLevelResult::clear() {
    levels.clear();
    mNothingLeft = false;
    return IFarmResult::clear();
}

void GExpLevelResult::handle(IParam*) {
    reportReply(kCmdExpLevel, *this);
    if (success) NetToGameInterface::getInstance()->decodeGradeExpEx(levels, rate);
}

// --- 7017 ---------------------------------------------------------------

bool AnimalTalkResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    const uint32_t groupCount = in.u32();
    for (uint32_t g = 0; g < groupCount; ++g) {
        if (!in.need(8)) return false;
        const uint32_t count = in.u32();
        const uint32_t type = in.u32();
        // Each entry takes at least its ignored word and its length.
        if (!in.fits(count, 8)) return false;
        tag_Animal_Talk* group = new tag_Animal_Talk;
        group->type = type;
        group->count = count;
        // The trailing parentheses zero the items, so a group given up halfway holds no wild text
        // pointers when it is freed. A count of 0 still gets an array of one.
        group->items = new tag_Animal_Talk_Item[count ? count : 1]();
        bool ok = true;
        for (uint32_t i = 0; i < count && ok; ++i) {
            std::string text;
            ok = in.need(4) && in.skip(4) && in.text(&text);
            if (!ok) break;
            tag_Animal_Talk_Item& item = group->items[i];
            item.length = static_cast<uint32_t>(text.size());
            // The extra zeroed byte is the terminator; string::copy does not write one.
            item.text = new char[text.size() + 1]();
            text.copy(item.text, text.size());
        }
        if (!ok) {
            // Only the unfinished group is freed. Groups stored in earlier turns stay in the pool
            // although decode fails.
            freeAnimalTalk(group);
            return false;
        }
        // The lock is taken once the group is complete and released at the end of each turn, so
        // parsing never holds up the engine. After the call below this code no longer frees the
        // group.
        EngineLockGuard lock;
        CSceneConfigPool::getInstance()->putAnimalTalk(group, static_cast<int>(type));
        ++groupsStored;
    }
    return true;
}

std::vector<ResultClassEntry> farmSceneResultClasses() {
    return {
        {kCmdPetsInfo, makeResult<GFarmPetsInfoResult>},    {kCmdFarmConfig, makeResult<GFarmConfigResult>},
        {kCmdFetchBucketInfo, makeResult<GFetchBucketInfoResult>}, {kCmdUpdateCrib, makeResult<GUpdateCribResult>},
        {kCmdGrowUp, makeResult<GGrowUpResult>},          {kCmdGetTheme, makeResult<GGetThemeResult>},
        {kCmdExpLevel, makeResult<GExpLevelResult>},        {kCmdAnimalTalk, makeResult<AnimalTalkResult>},
    };
}

}  // namespace Korrin
