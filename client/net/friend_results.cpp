// client/net/friend_results.cpp
#include "client/net/friend_results.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/social_request_params.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"

#include <cstring>

namespace Korrin {

namespace {

// Decodes the replies about friends, invitations and ranks and applies them to the game. On the
// usual path decodePayload fills the object's lists and handle passes them to NetToGameInterface
// if success is set. The rank, history and animal rank replies leave that flag unset, so their
// handlers run without testing it. The last two also write into a shared pool or the shop while
// decoding, under the engine lock, and their handlers only finish the work. Handlers that depend
// on what was asked look at the request's parameter and have a default for a missing one.
constexpr std::size_t kFriendHeadSize = 56;


// The head the short and import records share: id, seven numbers, char[20].
void readFriendHead(PayloadReader& in, tag_FRIEND_INFO* out) {
    // Nothing is checked here: the caller must know that 56 bytes are there, 8 for the id, 7 * 4
    // for the numbers and 20 for the text.
    out->userID = in.u64();
    for (uint32_t& v : out->values) v = in.u32();
    in.fixedText(out->telephone);
}

}  // namespace

// --- 5001 and 5017 ------------------------------------------------------

bool GFriendsListResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    // The total is kept as sent and not compared with the number of records that follow; it goes
    // to the game as a value of its own.
    total = in.u32();
    // An empty list is a total with nothing behind it. A rest shorter than one record is refused,
    // here as well as after the loop.
    if (in.remaining() < tag_FRIEND_INFO::kWireSize) return in.remaining() == 0;
    while (in.remaining() >= tag_FRIEND_INFO::kWireSize) {
        std::unique_ptr<tag_FRIEND_INFO> record(new tag_FRIEND_INFO);
        if (!readFriendInfo(in, record.get())) return false;
        friends.push_back(std::move(record));
    }
    return in.remaining() == 0;
}

void GFriendsListResult::handle(IParam*) {
    reportReply(kCmdFetchFriendsInfo, *this);
    if (!success) return;
    NetToGameInterface* game = NetToGameInterface::getInstance();
    game->decodeFriendEx(static_cast<int>(total), friends);
    // A friend the free row still names as asked has asked back meanwhile:
    // the asks that wait are counted again, so the row names none who is a
    // friend already.
    if (game->answersWaitingAsk(friends)) GFarmProtocol::getInstance()->getMyWaitingAsks(1, 1, false);
}

void GGetSomeOneKnowMeResult::handle(IParam* param) {
    // The same reply serves two requests, and the parameter tells which one was made. A null
    // parameter, or one of another type, makes the cast null and is treated as a request for the
    // full list.
    const auto* request = dynamic_cast<const GGetSomeOneKnowMeParam*>(param);
    if (request == nullptr || !request->countOnly) {
        reportReply(kCmdGetSomeOneKnowMe, *this);
        if (success) NetToGameInterface::getInstance()->decodeFriendEx(static_cast<int>(total), friends);
        return;
    }
    // For a count only the total and the first record matter. The record is lent for the call, and
    // null stands for an empty list. This path does not report the reply.
    if (success)
        NetToGameInterface::getInstance()->setAskers(static_cast<int>(total),
                                                     friends.empty() ? nullptr : friends.front().get());
}

void GGetMyWaitingAsksResult::handle(IParam*) {
    reportReply(kCmdGetMyWaitingAsks, *this);
    // Of the records only the first is passed on, still owned by this object, with the total
    // beside it.
    if (success)
        NetToGameInterface::getInstance()->setWaitingAsks(static_cast<int>(total),
                                                          friends.empty() ? nullptr : friends.front().get());
}

// --- head-only replies --------------------------------------------------

bool GMakeFriendResult::decodePayload(PayloadReader& in) {
    // A server that sends the head alone: the ask is taken as waiting.
    friendsNow = in.remaining() >= 4 && in.u32() == 1;
    // Any word other than 1 also means waiting, and bytes behind the word are ignored. The payload
    // therefore cannot fail.
    return true;
}

void GMakeFriendResult::handle(IParam* param) {
    reportReply(kCmdMakeFriend, *this);
    if (!success) return;
    // The reply does not say whom it is about, so id and tag come from the request. Without a
    // fitting parameter both are passed as 0.
    const GMakeFriendParam* request = dynamic_cast<const GMakeFriendParam*>(param);
    NetToGameInterface::getInstance()->addFriend(static_cast<int>(Ret), static_cast<int>(ErrorCode),
                                                 request ? request->id : 0, request ? request->tag : 0, friendsNow);
}

void CAddMultiFriendsResult::handle(IParam*) {
    reportReply(kCmdAddMultiFriends, *this);
    if (success) NetToGameInterface::getInstance()->addMultiFriends(static_cast<int>(Ret), static_cast<int>(ErrorCode));
}

void GInviteFriendsResult::handle(IParam*) { reportReply(kCmdInviteFriends, *this); }

void CEMailInvitationResult::handle(IParam*) {
    reportReply(kCmdEMailInvitation, *this);
    if (success) {
        NetToGameInterface::getInstance()->handleEmailInvitation(static_cast<int>(Ret), static_cast<int>(ErrorCode));
    }
}

// --- 5019 ---------------------------------------------------------------

void GFetchAllInvitedFriendsResult::splitList(const std::string& list, std::map<std::string, int>* out) {
    // Without this test an empty text would give one entry with an empty name.
    if (list.empty()) return;
    std::size_t start = 0;
    // Each turn takes the piece before a comma, and the line after the loop takes the last piece.
    // For "a,b,a" the loop stores "a" and "b", and the final "a" falls on the existing key, so the
    // map has two entries. Two commas in a row give an empty key.
    for (std::size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', start)) {
        (*out)[list.substr(start, comma - start)] = 0;
        start = comma + 1;
    }
    (*out)[list.substr(start)] = 0;
}

bool GFetchAllInvitedFriendsResult::decodePayload(PayloadReader& in) {
    std::string lists[2];
    // The four texts are read in wire order, and the lists are split only when all of them
    // arrived, so a broken reply adds nothing to either map.
    if (!in.text(&lists[0]) || !in.text(&lists[1]) || !in.text(&thirdText) || !in.text(&fourthText)) return false;
    splitList(lists[0], &first);
    splitList(lists[1], &second);
    return true;  // bytes after the fourth text are ignored
}

void GFetchAllInvitedFriendsResult::handle(IParam*) {
    reportReply(kCmdFetchAllInvitedFriends, *this);
    if (success) {
        // The fourth text goes before the third here, the reverse of the wire order.
        NetToGameInterface::getInstance()->decodeInviteFriend(first, second, fourthText.c_str(), thirdText.c_str());
    }
}

// --- 5020 ---------------------------------------------------------------

bool GGetRandomFriendsResult::decode(const uint8_t* data, uint32_t length) {
    uint32_t used = 0;
    if (!readReplyHead(*this, data, length, tag(), &used)) return false;
    // This class reads the head itself, so the payload starts behind the bytes the head used.
    PayloadReader in(data + used, length - used, tag());
    if (!in.need(4)) return false;
    const uint32_t count = in.u32();
    for (uint32_t i = 0; i < count; ++i) {
        // The smallest player takes 20 bytes: the id (8), two numbers (8) and the length of the
        // text (4). The characters themselves are checked when the text is read.
        if (!in.need(20)) return false;
        Player player;
        player.userID = in.u64();
        player.first = in.u32();
        player.second = in.u32();
        if (!in.text(&player.text)) return false;
        players.push_back(std::move(player));
    }
    // Left-over bytes leave the flag unset; nothing depends on it.
    success = in.remaining() == 0;
    return true;
}

// --- 5021 ---------------------------------------------------------------

bool GGetRankResult::decode(const uint8_t* data, uint32_t length) {
    return decodeLeavingFlag(data, length);  // the flag is never set: the applier runs anyway
}

bool GGetRankResult::decodePayload(PayloadReader& in) {
    const char* kShort = "GGetRankResult no enough data";
    // The message is passed as the log tag with an empty text, and the false result lets each
    // check below be a single return.
    const auto fail = [](const char* tagText) {
        logPrint(tagText, "");
        return false;
    };
    if (in.remaining() < 4) return fail(kShort);
    a = in.u32();
    if (in.remaining() < 4) return fail(kShort);
    b = in.u32();
    if (in.remaining() < 4) return fail(kShort);
    n = in.u32();
    // The loop ends at n rows or at the end of the data, whichever comes first. Fewer rows than
    // announced are accepted if the data ends between two rows; a row cut in the middle fails, and
    // the rows before it stay.
    while (rows.size() < n && in.remaining() > 0) {
        std::unique_ptr<tag_RankInfo> row(new tag_RankInfo);
        if (in.remaining() < 8) return fail(kShort);
        row->userID = in.u64();
        if (in.remaining() < 4) return fail(kShort);
        row->score = in.u32();
        if (in.remaining() < 20) return fail(kShort);
        in.fixedText(row->account);
        if (in.remaining() < 4) return fail(kShort);
        const uint32_t textLength = in.u32();
        // A text that is too long is refused, not shortened. The terminator below goes to index
        // textLength, so the field needs room for kTextWidth + 1 chars.
        if (textLength > tag_RankInfo::kTextWidth) return fail("GGetRankResult: not enough memory nick name");
        if (in.remaining() < textLength) return fail(kShort);
        in.bytes().bytes(row->text, textLength);
        row->text[textLength] = 0;
        if (in.remaining() < 4) return fail(kShort);
        row->statueID = in.u32();
        rows.push_back(std::move(row));
    }
    logPrint(tag(), "cout = %d!\n", static_cast<int>(rows.size()));
    return true;
}

void GGetRankResult::handle(IParam*) {
    // After a failed decode this passes on whatever had been read by then, possibly zeros and an
    // empty list.
    NetToGameInterface::getInstance()->decodeFriendSortInfo(static_cast<int>(a), static_cast<int>(b),
                                                            static_cast<int>(n), rows);
}

// --- 5023 ---------------------------------------------------------------

bool GGetMyHistoryProductResult::decode(const uint8_t* data, uint32_t length) {
    return decodeLeavingFlag(data, length);  // the flag is never set
}

bool GGetMyHistoryProductResult::decodePayload(PayloadReader& in) {
    if (in.remaining() < 4) {
        logPrint("GGetMyHistoryProductResult no enough data", "");
        return false;
    }
    n = in.u32();
    // Held until the function returns, so a thread that takes the engine lock sees either the old
    // rows or the complete new ones.
    EngineLockGuard lock;
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    // The old rows go only after the count was read; a reply too short for that leaves them in
    // place.
    pool->releaseMyHarvestInfor();
    // An entry is four 4-byte numbers. A rest under 16 bytes ends the loop without an error, even
    // if n announced more.
    for (uint32_t i = 0; i < n && in.remaining() >= 16; ++i) {
        const int product = in.i32();
        const int firstCount = in.i32();
        const int secondValue = in.i32();
        const int secondCount = in.i32();
        // One entry gives up to two rows, each carrying all three values. The numbers 7, 3, 20, 0
        // give one row of kind 54 for goods 7; with a last number of 2 a second row of kind 53
        // follows.
        for (int kind : {54, 53}) {
            const int count = kind == 54 ? firstCount : secondCount;
            if (count <= 0) continue;
            MY_HARVEST_INFOR* row = new MY_HARVEST_INFOR;
            row->goodsID = product;
            row->kind = kind;
            row->value1 = firstCount;
            row->value2 = secondValue;
            row->value3 = secondCount;
            pool->putMyHarvestInfo(row);
        }
    }
    logPrint(tag(), "count = %d", static_cast<int>(n));
    return true;
}

// The rows are already in the pool, so the call carries no data. It is made after a failed decode
// as well.
void GGetMyHistoryProductResult::handle(IParam*) { NetToGameInterface::getInstance()->decodeMyHistoryProduct(); }

// --- 7004 ---------------------------------------------------------------

bool CMoreFriendsResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    total = in.u32();
    if (in.remaining() < kSmallestRecord) return in.remaining() == 0;
    while (in.remaining() >= kSmallestRecord) {
        std::unique_ptr<tag_FRIEND_INFO> record(new tag_FRIEND_INFO);
        // The head and the length after it are read without a check of their own, so
        // kSmallestRecord has to cover 56 + 4 = 60 bytes.
        readFriendHead(in, record.get());
        const uint32_t length = in.u32();
        if (!in.need(length)) return false;
        // The nickname field keeps 150 bytes; the rest is passed over.
        const std::size_t keep = length < sizeof record->nickname - 1 ? length : sizeof record->nickname - 1;
        in.bytes().bytes(record->nickname, keep);
        record->nickname[keep] = 0;
        // The rest must be skipped or the next record would start inside this name. A length of
        // 200 keeps 150 bytes and skips 50.
        in.skip(length - keep);
        friends.push_back(std::move(record));
    }
    return in.remaining() == 0;
}

void CMoreFriendsResult::handle(IParam* param) {
    reportReply(kCmdMoreFriends, *this);
    if (!success) return;
    const CMoreFriendsParam* request = dynamic_cast<const CMoreFriendsParam*>(param);
    // A missing or different parameter is passed on as kind 0.
    NetToGameInterface::getInstance()->decodeMoreFriends(friends, request ? request->kind : 0);
}

// --- 7020 ---------------------------------------------------------------

bool CFriendImportingResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    // The leading word is passed over; the records are read until the data ends.
    in.skip(4);
    if (in.remaining() < tag_FRIEND_IMPORTING_INFO::kSmallestWireSize) return in.remaining() == 0;
    while (in.remaining() >= tag_FRIEND_IMPORTING_INFO::kSmallestWireSize) {
        std::unique_ptr<tag_FRIEND_IMPORTING_INFO> record(new tag_FRIEND_IMPORTING_INFO);
        record->kind = in.u8();
        if (!in.text(&record->firstText)) return false;
        // The loop tested only the smallest record, and the first text may have used up those
        // bytes. So the head and the length of the second text are checked again here.
        if (!in.need(kFriendHeadSize + 4)) return false;
        readFriendHead(in, &record->head);
        if (!in.text(&record->secondText)) return false;
        records.push_back(std::move(record));
    }
    return in.remaining() == 0;
}

void CFriendImportingResult::handle(IParam*) {
    reportReply(kCmdFriendImporting, *this);
    if (success) NetToGameInterface::getInstance()->decodeFriendImporting(records);
}

// --- 1022 ---------------------------------------------------------------

bool GRankBonusResult::decodePayload(PayloadReader& in) {
    // Entries past the fifth are read and dropped: the tables hold five.
    if (!in.need(4)) return false;
    const uint32_t first = in.u32();
    // Tested with the announced count, not the reduced one, because all rows are read. For a count
    // of 8, 96 bytes must be there; firstCount becomes 5, and the reader still ends up at the
    // second table.
    if (!in.fits(first, 12)) return false;
    tables.firstCount = first < ExpertBonusTables::kMaxEntries ? first : ExpertBonusTables::kMaxEntries;
    for (uint32_t i = 0; i < first; ++i) {
        uint32_t row[3];
        for (uint32_t& v : row) v = in.u32();
        if (i < ExpertBonusTables::kMaxEntries) std::memcpy(tables.first[i], row, sizeof row);
    }
    if (!in.need(4)) return false;
    const uint32_t second = in.u32();
    if (!in.fits(second, 16)) return false;
    tables.secondCount = second < ExpertBonusTables::kMaxEntries ? second : ExpertBonusTables::kMaxEntries;
    for (uint32_t i = 0; i < second; ++i) {
        const uint32_t a = in.u32();
        const uint32_t b = in.u32();
        const uint32_t c = in.u32();
        const uint32_t d = in.u32();
        // The test comes after the four reads, so an entry that is not kept still moves the reader
        // forward.
        if (i >= ExpertBonusTables::kMaxEntries) continue;
        uint32_t* entry = tables.second[i];
        // The second wire value is stored last: 1, 2, 3, 4 on the wire becomes 1, 3, 4, 2 in the
        // table.
        entry[0] = a;
        entry[1] = c;
        entry[2] = d;
        entry[3] = b;
    }
    return true;
}

void GRankBonusResult::handle(IParam*) {
    // The tables stay in this object until the whole payload was read, so a reply that breaks in
    // the second table leaves the stored bonus unchanged.
    if (!success) return;
    GFarmProtocol::getInstance()->setExpertBonus(tables);
    NetToGameInterface::getInstance()->obtainExpert(1);
}

// --- 5024 ---------------------------------------------------------------

bool GGetAnimalRankResult::decode(const uint8_t* data, uint32_t length) {
    return decodeLeavingFlag(data, length);  // the flag is never set
}

bool GGetAnimalRankResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    n = in.u32();
    // Covers the clearing and the refill together, so no thread that takes the lock finds a
    // half-built rank list.
    EngineLockGuard lock;
    CShop* shop = CShop::getInstance();
    shop->getAnimalRankInfo().clear();
    for (uint32_t i = 0; i < n && in.remaining() >= 8; ++i) {
        const int goodsId = in.i32();
        const int rank = in.i32();
        // An id the shop does not list is passed over. For a known one the rank is written into
        // the shop's own entry, and the rank list receives that same entry.
        if (SHOPINFOR* animal = shop->getAnimalShopListByAnimalId(goodsId)) {
            animal->mRank = rank;
            shop->putAnimalRankInfor(animal);
        }
    }
    logPrint(tag(), "count = %d", static_cast<int>(n));
    return true;
}

void GGetAnimalRankResult::handle(IParam*) {
    // The lock of the decode step has ended by now, so it is taken again. Sorting has to wait for
    // handle because the ranks are written during decode.
    EngineLockGuard lock;
    CShop::getInstance()->sortAnimalShopList();
}

// Each row ties a command to the class that reads its reply. For a command with no row and no
// later registration, createResult returns null and the reply is dropped without a handler.
std::vector<ResultClassEntry> friendResultClasses() {
    return {
        {kCmdRankBonus, makeResult<GRankBonusResult>},
        {kCmdFetchFriendsInfo, makeResult<GFriendsListResult>},
        {kCmdUpLoad, makeResult<GUpLoadResult>},
        {kCmdMakeFriend, makeResult<GMakeFriendResult>},
        {kCmdAddMultiFriends, makeResult<CAddMultiFriendsResult>},
        {kCmdGetSomeOneKnowMe, makeResult<GGetSomeOneKnowMeResult>},
        {kCmdGetMyWaitingAsks, makeResult<GGetMyWaitingAsksResult>},
        {kCmdInviteFriends, makeResult<GInviteFriendsResult>},
        {kCmdFetchAllInvitedFriends, makeResult<GFetchAllInvitedFriendsResult>},
        {kCmdGetRandomFriends, makeResult<GGetRandomFriendsResult>},
        {kCmdGetRank, makeResult<GGetRankResult>},
        {kCmdGetMyHistoryProduct, makeResult<GGetMyHistoryProductResult>},
        {kCmdGetAnimalRank, makeResult<GGetAnimalRankResult>},
        {kCmdMoreFriends, makeResult<CMoreFriendsResult>},
        {kCmdFriendImporting, makeResult<CFriendImportingResult>},
        {kCmdEMailInvitation, makeResult<CEMailInvitationResult>},
    };
}

}  // namespace Korrin
