// The friend, ranking and invitation replies: every class refuses every
// truncated reply (except where a list may end early), and the appliers fill
// the friend strip, friend search, rankings, the production history, the
// import results and the invitation list.
#include "client/net/friend_results.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/statues_pool.h"
#include "client/game/text_converters.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/byte_writer.h"
#include "engine/gui/event.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "client/net/farm_protocol.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_server.h"
#include "tests/support/game_test_server.h"
#include "tests/support/reply_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

using namespace Korrin;
using TestSupport::fixedField;
using TestSupport::lengthText;
using TestSupport::replyBody;
using TestSupport::decodeExactCopy;
using TestSupport::u32s;

namespace {

// Bytes of a reply body before its payload. Cut positions count from the start of the body, so the
// payload offset is the cut less 64.
constexpr std::size_t kHead = 64;


// values[k] = base + k; values[3..5] drive the flag bits.
std::string friendHead(uint64_t id, uint32_t base, const std::string& telephone) {
    // Comes to 56 bytes: 8 for the id, 7 * 4 for the numbers and 20 for the telephone. The record
    // sizes used below build on it. With base 0 the third number is 2, which is read as the statue
    // id.
    ByteWriter w;
    w.u64be(id);
    for (uint32_t k = 0; k < 7; ++k) w.u32be(base + k);
    w.string(fixedField(telephone, 20));
    return w.take();
}

// Both names are fixed 150-byte fields, so a record is 56 + 150 + 150 = 356 bytes whatever the
// nickname's length; the cut positions of the friend lists rest on that.
std::string friendRecord(uint64_t id, uint32_t base, const std::string& telephone, const std::string& nickname) {
    return friendHead(id, base, telephone) + fixedField("", 150) + fixedField(nickname, 150);
}

// The nickname has a length prefix, so the row size follows it: with "nick" 8 + 4 + 20 + 4 + 4 + 4
// = 44 bytes.
std::string rankRow(uint64_t id, uint32_t score, const std::string& nick, uint32_t statue) {
    ByteWriter w;
    w.u64be(id);
    w.u32be(score);
    w.string(fixedField("13800000000", 20));
    return w.take() + lengthText(nick) + u32s({statue});
}

// Starts with a single kind byte, so the fields after it are not aligned to four bytes. With an
// 11-digit match and a one-letter nickname it takes 1 + 15 + 56 + 5 = 77 bytes.
std::string importRecord(uint8_t kind, const std::string& matched, uint64_t id, const std::string& telephone,
                         const std::string& nickname) {
    return std::string(1, static_cast<char>(kind)) + lengthText(matched) + friendHead(id, 0, telephone) +
           lengthText(nickname);
}

// One complete reply of a command, the class the table must make for it and the cuts that still
// decode. The type is held by reference because type_info cannot be copied.
struct GoodReply {
    uint32_t command;
    std::string body;
    const std::type_info& type;
    // Payload lengths (after the head) at which a cut reply is still whole:
    // lists that run to the end may end between records.
    std::function<bool(std::size_t)> wholeAt;
};

bool never(std::size_t) { return false; }

// What the appliers make of a UTF-8 text.
std::string gbkOf(const std::string& utf8) {
    char gbk[256] = {};
    uft8ToGbk(256, utf8.c_str(), gbk);
    return gbk;
}

std::vector<GoodReply> goodReplies() {
    std::vector<GoodReply> r;
    const std::string twoFriends = u32s({2}) + friendRecord(1, 0, "1", "a") + friendRecord(2, 0, "2", "b");
    // Whole after the count alone (offset 4) or after one record (4 + 356 = 360), although the
    // count still says 2: the number of records comes from the bytes present.
    const auto friendCuts = [](std::size_t at) { return at == 4 || at == 4 + 356; };
    r.push_back({5001, replyBody(10000, twoFriends), typeid(GFriendsListResult), friendCuts});
    r.push_back({5017, replyBody(10000, twoFriends), typeid(GGetSomeOneKnowMeResult), friendCuts});
    for (uint32_t c : {5004u, 5008u, 5009u, 5018u, 7021u}) {
        const std::type_info& t = c == 5004 ? typeid(GUpLoadResult)
                                  : c == 5008 ? typeid(GMakeFriendResult)
                                  : c == 5009 ? typeid(CAddMultiFriendsResult)
                                  : c == 5018 ? typeid(GInviteFriendsResult)
                                              : typeid(CEMailInvitationResult);
        r.push_back({c, replyBody(10000, ""), t, never});
    }
    r.push_back({5019, replyBody(10000, lengthText("1,2") + lengthText("3") + lengthText("m") + lengthText("a")),
                 typeid(GFetchAllInvitedFriendsResult), never});
    r.push_back({5020, replyBody(10000, u32s({1, 0, 9, 1, 2}) + lengthText("x")), typeid(GGetRandomFriendsResult),
                 never});
    // The ranking and the history stop at the payload's end between records.
    const std::string row = rankRow(9, 5, "nick", 1);
    // Three numbers make a 12-byte head, so with 44-byte rows the reply is whole at 12 and at 56.
    r.push_back({5021, replyBody(10000, u32s({1, 2, 2}) + row + row), typeid(GGetRankResult),
                 [&row](std::size_t at) { return at == 12 || at == 12 + row.size(); }});
    // One entry of four numbers behind a count. From offset 4 on, a cut anywhere is accepted, even
    // inside the entry; with fewer bytes the count itself is incomplete.
    r.push_back({5023, replyBody(10000, u32s({1, 7, 1, 2, 3})), typeid(GGetMyHistoryProductResult),
                 [](std::size_t at) { return at >= 4; }});
    const std::string shortFriend = friendHead(3, 0, "3") + lengthText("nick");
    // The leading number says 1 while two records follow, and the whole must decode. A record here
    // is 56 + 8 = 64 bytes, so the cuts at 4 and 68 are whole.
    r.push_back({7004, replyBody(10000, u32s({1}) + shortFriend + shortFriend), typeid(CMoreFriendsResult),
                 [&shortFriend](std::size_t at) { return at == 4 || at == 4 + shortFriend.size(); }});
    const std::string imported = importRecord(4, "13800000001", 5, "13800000001", "n");
    r.push_back({7020, replyBody(10000, u32s({0}) + imported + imported), typeid(CFriendImportingResult),
                 [&imported](std::size_t at) { return at == 4 || at == 4 + imported.size(); }});
    r.push_back({1022, replyBody(10000, u32s({1, 1, 30, 20, 1, 101, 9, 15, 25})), typeid(GRankBonusResult), never});
    r.push_back({5024, replyBody(10000, u32s({2, 101, 1, 102, 2})), typeid(GGetAnimalRankResult),
                 [](std::size_t at) { return at >= 4; }});
    // The lambdas above hold references to locals: resolve them now.
    for (GoodReply& g : r) {
        // Asks the predicate about each payload offset while the locals still exist and keeps the
        // answers in a vector. The replacement captures that vector by value, so it stays valid
        // after the return; offsets past the end give false.
        std::vector<bool> marks(g.body.size() + 1, false);
        for (std::size_t at = 0; at + kHead <= g.body.size(); ++at) marks[at] = g.wholeAt(at);
        g.wholeAt = [marks](std::size_t at) { return at < marks.size() && marks[at]; };
    }
    return r;
}

// Resets the singletons before and after each test, since they outlive the fixture object and
// would carry friends, statues and posted records from one test into the next.
class FriendReplies : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        G_WinUserInput* input = G_WinUserInput::getInstance();
        for (NET_RET_INFO& info : input->mNetRetInfos) {
            // The payload is an untyped pointer, so the status decides how to free it: under 10090
            // it is a heap string. This must come before the clear, which drops the pointers
            // without freeing what they point to.
            if (info.status == 10090) delete static_cast<std::string*>(info.payload);
        }
        input->mNetRetInfos.clear();
        input->mFriendStripMode = true;
        input->mRankingType = 1;
        // Counts on the destructors to drop the stored instance, so that the next getInstance
        // builds an empty one. Tests therefore have to add their statues and contacts after a
        // reset, not before.
        delete CPersonalInforPool::getInstance();
        delete StatuesPool::getInstance();
        delete CShop::getInstance();
        delete NetToGameInterface::existingInstance();
    }
    static std::list<NET_RET_INFO>& records() { return G_WinUserInput::getInstance()->mNetRetInfos; }
    static CPersonalInforPool* pool() { return CPersonalInforPool::getInstance(); }
    static void addStatue(int id) {
        STATUE* statue = new STATUE;
        statue->id = id;
        statue->iconFile = std::to_string(id) + ".png";
        statue->pictureDir = "statues";
        StatuesPool::getInstance()->put(statue);
    }
    // Takes a payload the way of a live reply: the class comes from the command table, the body is
    // decoded with code 10000, then the applier runs. handle is called after a failed decode too,
    // so tests can check what a refused reply leaves behind; the returned flag is the decode's
    // verdict.
    static bool run(uint32_t command, const std::string& payload, IParam* param = nullptr) {
        std::unique_ptr<IFarmResult> result(createResult(command));
        EXPECT_TRUE(result);
        if (!result) return false;
        const bool decoded = decodeExactCopy(*result, replyBody(10000, payload));
        result->handle(param);
        return decoded;
    }
    static std::string phoneKeyOf(const char* phone) {
        NormalizedPhone normal;
        EXPECT_TRUE(CPersonalInforPool::NormalizePhoneNumber(phone, normal));
        return CPersonalInforPool::phoneKey(normal);
    }
};

}  // namespace

TEST_F(FriendReplies, TableNamesEveryClassAndEachRefusesEveryTruncation) {
    TestSupport::CaptureStdout quiet;
    for (const GoodReply& reply : goodReplies()) {
        SCOPED_TRACE(reply.command);
        std::unique_ptr<IFarmResult> result(createResult(reply.command));
        ASSERT_TRUE(result);
        const IFarmResult& made = *result;
        EXPECT_EQ(typeid(made), reply.type);
        EXPECT_TRUE(decodeExactCopy(*result, reply.body));
        for (std::size_t cut = 0; cut < reply.body.size(); ++cut) {
            std::unique_ptr<IFarmResult> shorter(createResult(reply.command));
            // The comparison with kHead must stay in front: for a cut inside the head, cut - kHead
            // would wrap round to a huge unsigned value.
            const bool whole = cut >= kHead && reply.wholeAt(cut - kHead);
            EXPECT_EQ(decodeExactCopy(*shorter, reply.body.substr(0, cut)), whole) << "cut at " << cut;
            if (!whole) EXPECT_FALSE(shorter->success) << "cut at " << cut;
        }
    }
}

TEST_F(FriendReplies, FriendStripGetsAPlaceholderUnderSixFriendsInItsOwnMode) {
    TestSupport::CaptureStdout quiet;
    addStatue(2);
    struct Case { int friends; bool ownMode; std::size_t entries; };
    // Below six friends the own mode adds one entry, so 4 gives 5 and 0 gives 1. Six friends get
    // none, and with the mode off the strip holds just what was sent.
    const Case cases[] = {{4, true, 5}, {4, false, 4}, {6, true, 6}, {0, true, 1}, {0, false, 0}};
    for (const Case& c : cases) {
        reset();
        addStatue(2);
        G_WinUserInput::getInstance()->mFriendStripMode = c.ownMode;
        // Four friends are sent with the number 14. The strip must follow the four records, while
        // the posted value passes on the 14.
        std::string payload = u32s({static_cast<uint32_t>(c.friends + 10)});
        for (int i = 0; i < c.friends; ++i) payload += friendRecord(100 + i, 0, "x", "nick");
        EXPECT_TRUE(run(5001, payload));
        std::list<FRIEND_FARM_INFOR*>& strip = pool()->getFriendList();
        ASSERT_EQ(strip.size(), c.entries) << c.friends << " " << c.ownMode;
        if (c.entries > static_cast<std::size_t>(c.friends)) EXPECT_EQ(strip.back()->realEntry, 0);
        if (c.friends > 0) EXPECT_EQ(strip.front()->realEntry, 1);
        ASSERT_EQ(records().size(), 1u);
        EXPECT_EQ(records().front().act, kCmdFetchFriendsInfo);
        EXPECT_EQ(records().front().value, c.friends + 10);
        EXPECT_EQ(records().front().payload, nullptr);
    }
}

TEST_F(FriendReplies, FriendFieldsFlagsAndShownNames) {
    addStatue(2);
    pool()->putAddressBook("13912345678", "Booked", 1);
    // The friend record with this telephone must be shown under my own nickname, not the "x" it
    // carries.
    pool()->getMyPersonalInfor()->account = phoneKeyOf("13700000000");
    pool()->getMyPersonalInfor()->nickname = "Me";
    ByteWriter w;
    // values: level 7 at [1], x at [0], statue at [2], flag sources at [3..5], z at [6].
    const uint32_t values[7] = {11, 7, 2, 1, 0, 1, 33};
    w.u64be(42);
    for (uint32_t v : values) w.u32be(v);
    w.string(fixedField("13912345678", 20) + fixedField("", 150) + fixedField("nick", 150));
    const std::string booked = w.take();
    const std::string notMobile = friendRecord(43, 0, "12", "Nick2");
    const std::string mine = friendRecord(44, 0, "13700000000", "x");
    const std::string unknownNoNick = friendRecord(45, 0, "13600000000", "");
    TestSupport::CaptureStdout out;
    // The four records take different ways to a name: the address book, the nickname when the
    // telephone is no mobile number, my own nickname, and an empty name when neither a contact nor
    // a nickname exists.
    EXPECT_TRUE(run(5001, u32s({4}) + booked + notMobile + mine + unknownNoNick));
    EXPECT_NE(out.finish().find("Tel Error"), std::string::npos);
    std::vector<FRIEND_FARM_INFOR*> strip(pool()->getFriendList().begin(), pool()->getFriendList().end());
    ASSERT_EQ(strip.size(), 5u);
    EXPECT_EQ(strip[0]->userID, 42u);
    EXPECT_EQ(strip[0]->flags, 1 | 4);
    EXPECT_EQ(strip[0]->level(), 7);
    EXPECT_EQ(strip[0]->value2, 33);
    EXPECT_EQ(strip[0]->value3, 11);
    EXPECT_EQ(strip[0]->statueID, 2);
    EXPECT_EQ(strip[0]->statueIcon, "2.png");
    EXPECT_EQ(strip[0]->accountKey, phoneKeyOf("13912345678"));
    EXPECT_EQ(strip[0]->displayName, "Booked");
    EXPECT_EQ(strip[1]->accountKey, "");
    EXPECT_EQ(strip[1]->displayName, "Nick2");
    EXPECT_EQ(strip[2]->displayName, "Me");
    EXPECT_EQ(strip[3]->displayName, "");
}

TEST_F(FriendReplies, ListWithBytesLeftOverIsRefusedAndNotApplied) {
    TestSupport::CaptureStdout quiet;
    // The ten bytes left are too few for a 356-byte record. The complete first record must not
    // reach the pool either.
    EXPECT_FALSE(run(5001, u32s({1}) + friendRecord(1, 0, "1", "a") + std::string(10, 'z')));
    EXPECT_TRUE(pool()->getFriendList().empty());
    for (const NET_RET_INFO& info : records()) EXPECT_NE(info.act, kCmdFetchFriendsInfo);
}

TEST_F(FriendReplies, MoreFriendsReplaceTheListAndCarryTheRequestKind) {
    TestSupport::CaptureStdout quiet;
    // An entry from before the reply; it has to be gone afterwards, leaving two and not three.
    pool()->putMoreFriendsInfo(new FRIEND_FARM_INFOR);
    const std::string longNick(200, 'n');
    CMoreFriendsParam request;
    request.kind = CMoreFriendsParam::POTENTIAL_SECOND;
    EXPECT_TRUE(run(7004, u32s({2}) + friendHead(7, 0, "x") + lengthText(longNick) + friendHead(8, 0, "y") +
                              lengthText("short"),
                    &request));
    std::vector<FRIEND_FARM_INFOR*>& more = pool()->getMoreFriends();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0]->userID, 7u);
    EXPECT_EQ(more[0]->displayName, gbkOf(std::string(150, 'n')));
    EXPECT_EQ(more[1]->displayName, "short");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().act, kCmdMoreFriends);
    EXPECT_EQ(records().front().status, 10000);
    // The 3 is the kind set in the request: the reply itself does not carry it, so handle needs
    // the param.
    EXPECT_EQ(records().front().reserved, 3);
    // A nickname longer than what remains is refused.
    EXPECT_FALSE(run(7004, u32s({1}) + friendHead(9, 0, "x") + u32s({100}) + "abc"));
}

TEST_F(FriendReplies, ImportResultsAreStoredAndTheAddressBookFiltered) {
    TestSupport::CaptureStdout quiet;
    // This earlier result must be replaced as well: two entries are expected, not three. The 0 in
    // front of the two records below does not count them.
    pool()->putFriendImportingRspInfos(new FRIEND_IMPORTING_RSP_INFO);
    EXPECT_TRUE(run(7020, u32s({0}) + importRecord(4, "13511112222", 5, "13511112222", "Who") +
                              importRecord(2, "a@b.c", 6, "x", "")));
    std::vector<FRIEND_IMPORTING_RSP_INFO*>& results = pool()->getFriendImportingRspInfos();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->matchField, 4);
    EXPECT_EQ(results[0]->matchValue, "13511112222");
    EXPECT_EQ(results[0]->userID, 5u);
    EXPECT_EQ(results[0]->displayName, "Who");
    EXPECT_EQ(results[1]->matchField, 2);
    EXPECT_EQ(results[1]->matchValue, "a@b.c");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().act, kCmdFriendImporting);
    // An empty answer still empties the results and posts.
    EXPECT_TRUE(run(7020, u32s({0})));
    EXPECT_TRUE(pool()->getFriendImportingRspInfos().empty());
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(FriendReplies, RankingKeepsRowsUntilAnUnknownStatue) {
    TestSupport::CaptureStdout out;
    addStatue(1);
    // The list to fill is chosen by this setting, not by the reply, whose numbers are 5, 6 and 3.
    G_WinUserInput::getInstance()->mRankingType = 2;
    const std::string full(150, 'f');
    // All three rows decode. Filling stops at statue 99, so the third row is left out although its
    // statue 1 is known.
    EXPECT_TRUE(run(5021, u32s({5, 6, 3}) + rankRow(1, 10, full, 1) + rankRow(2, 9, "b", 99) + rankRow(3, 8, "c", 1)));
    std::list<FRIEND_SORT_INFOR*>& rows = pool()->getFriendSortInfoByType(2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->userID, 1u);
    EXPECT_EQ(rows.front()->score, 10);
    EXPECT_EQ(rows.front()->nickname, gbkOf(full));
    EXPECT_EQ(rows.front()->statueIcon, "1.png");
    EXPECT_NE(out.finish().find("cout = 3!"), std::string::npos);

    // Twelve bytes with n = 0: a head {type, a, b, 0} and no rows.
    EXPECT_TRUE(run(5021, u32s({7, 8, 0})));
    EXPECT_TRUE(pool()->getFriendSortInfoByType(2).empty());
    // A nickname of 151 bytes is refused; the applier still runs.
    TestSupport::CaptureStdout quiet;
    EXPECT_FALSE(run(5021, u32s({1, 1, 1}) + rankRow(1, 1, std::string(151, 'x'), 1)));
    int posts = 0;
    // The refused reply is among the three posts: its head still carries 10000.
    for (const NET_RET_INFO& info : records()) posts += info.act == kCmdGetRank && info.status == 10000;
    EXPECT_EQ(posts, 3);
}

TEST_F(FriendReplies, HistoryStoresOnlyPositiveCounts) {
    TestSupport::CaptureStdout quiet;
    // Entries are an id and three numbers. For 10 the third number, 2, gives a row of kind 53; for
    // 11 the first, 4, gives one of kind 54. For 12 the first is 0x80000000, negative as a signed
    // 32-bit value, so just its 3 is kept.
    EXPECT_TRUE(run(5023, u32s({3, 10, 0, 5, 2, 11, 4, 6, 0, 12, 0x80000000u, 1, 3})));
    std::vector<MY_HARVEST_INFOR*> rows(pool()->getMyHarvestInfo().begin(), pool()->getMyHarvestInfo().end());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->goodsID, 10);
    EXPECT_EQ(rows[0]->kind, 53);
    EXPECT_EQ(rows[0]->value3, 2);
    EXPECT_EQ(rows[1]->goodsID, 11);
    EXPECT_EQ(rows[1]->kind, 54);
    EXPECT_EQ(rows[2]->goodsID, 12);
    EXPECT_EQ(rows[2]->kind, 53);
    EXPECT_EQ(records().back().act, 5022);
    // A reply without its count leaves the history as it was.
    EXPECT_FALSE(run(5023, "ab"));
    EXPECT_EQ(pool()->getMyHarvestInfo().size(), 3u);
}

TEST_F(FriendReplies, InvitedListsSplitAtCommas) {
    struct Case { std::string list; std::vector<std::string> keys; };
    // The keys come out in the map's order, so the empty piece after the last comma is listed
    // first, and equal pieces share one key.
    const Case cases[] = {{"11,22,", {"", "11", "22"}}, {"11,22", {"11", "22"}}, {"", {}}, {",", {""}}};
    for (const Case& c : cases) {
        std::map<std::string, int> out;
        GFetchAllInvitedFriendsResult::splitList(c.list, &out);
        std::vector<std::string> keys;
        for (const auto& entry : out) keys.push_back(entry.first);
        EXPECT_EQ(keys, c.keys) << c.list;
    }
}

TEST_F(FriendReplies, InvitationListSelectsTheInvitedAndOffersTheRest) {
    TestSupport::CaptureStdout quiet;
    pool()->putAddressBook("13511110001", "Ann", 1);
    pool()->putAddressBook("13511110002", "Bob", 1);
    pool()->putAddressBook("13511110003", "Cat", 1);
    // My own number is in the book too and must not be offered.
    pool()->putAddressBook("13511110004", "Me", 1);
    pool()->getMyPersonalInfor()->account = phoneKeyOf("13511110004");
    const std::string a = phoneKeyOf("13511110001"), b = phoneKeyOf("13511110002"), c = phoneKeyOf("13511110003");
    // The first list holds Ann, who then appears nowhere; the second holds Bob, who is listed as
    // selected, and a number without a contact, which is dropped. Cat is in neither and is offered
    // unselected.
    EXPECT_TRUE(run(5019, lengthText(a) + lengthText(b + ",99999999999") + lengthText("msg") + lengthText("award")));
    EXPECT_EQ(pool()->getStrMsg(), "award");
    EXPECT_EQ(pool()->getStrAwardContext(), "msg");
    std::map<std::string, std::pair<bool, std::string>> got;
    for (const INVITE_INFO& info : pool()->getVecInvite()) got[info.key] = {info.selected, info.name};
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[b], std::make_pair(true, std::string("Bob")));
    EXPECT_EQ(got[c], std::make_pair(false, std::string("Cat")));
}

TEST_F(FriendReplies, HeadOnlyRepliesPostTheirCodes) {
    TestSupport::CaptureStdout quiet;
    GMakeFriendParam request;
    request.id = 77;
    request.tag = 5;
    EXPECT_TRUE(run(5008, "", &request));
    EXPECT_TRUE(run(5009, ""));
    EXPECT_TRUE(run(7021, ""));
    std::vector<NET_RET_INFO> posted(records().begin(), records().end());
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].act, kCmdInviteFriends);
    // The payload is the id 77 itself stored in the pointer, not an address, so it must not be
    // dereferenced or deleted.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(posted[0].payload), 77u);
    EXPECT_EQ(posted[0].reserved, 5);
    EXPECT_EQ(posted[1].act, kCmdAddMultiFriends);
    EXPECT_EQ(posted[2].act, kCmdEMailInvitation);
}

TEST_F(FriendReplies, AnimalRankingTakesTheShopsAnimalsInServerOrder) {
    TestSupport::CaptureStdout quiet;
    CShop* shop = CShop::getInstance();
    // Item 102 is in the shop but not in the reply, so it must stay out of the ranking.
    for (int id : {101, 102, 103}) {
        SHOPINFOR* item = new SHOPINFOR;
        item->mShopListType = 51;
        item->mGoodsID = id;
        shop->putShopInfor(item);
    }
    // An unknown animal is skipped; a short last entry ends the walk.
    EXPECT_TRUE(run(5024, u32s({4, 103, 5, 999, 1, 101, 7}) + "\x01\x02"));
    std::vector<SHOPINFOR*> ranked(shop->getAnimalRankInfo().begin(), shop->getAnimalRankInfo().end());
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0]->mGoodsID, 103);
    EXPECT_EQ(ranked[0]->mRank, 5);
    EXPECT_EQ(ranked[1]->mGoodsID, 101);
    EXPECT_EQ(ranked[1]->mRank, 7);
    ASSERT_FALSE(shop->getAnimaShoplListForSort().empty());
    EXPECT_EQ(shop->getAnimaShoplListForSort().front()->mGoodsID, 103);
    // A reply without its count leaves the ranking as it was, and still sorts.
    EXPECT_FALSE(run(5024, "\x01"));
    EXPECT_EQ(shop->getAnimalRankInfo().size(), 2u);
}

TEST_F(FriendReplies, PlayerDetailsFillMyRecordOrTheShownFriend) {
    addStatue(2);
    pool()->putAddressBook("13912345678", "Booked", 1);
    pool()->getMyPersonalInfor()->userID = 9;
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_EventManager* events = G_EventManager::getInstance();
    events->release();
    G_View myPanel;
    gui->registerView(11, &myPanel);
    // u32 at 0 statue, 4 experience, 8 level, 12 money; 150-byte texts, then the account.
    const auto details = [](uint32_t statue, const std::string& nickname, const std::string& account) {
        return u32s({statue, 700, 6, 55, 0}) + fixedField("first", 150) + fixedField(nickname, 150) +
               fixedField(account, 20);
    };
    struct Case {
        uint64_t id;
        std::string nickname, account;
        bool mine;
        std::string shownName;  // the friend record's name
    };
    const Case cases[] = {
        {42, "nick", "13912345678", false, "Booked"},       // the address book first
        {43, "nick", "13600000000", false, "nick"},         // then the nickname
        {44, "13600000000", "13600000000", false, ""},      // never the account itself
        {9, "nick", "13912345678", false, ""},              // my own id: no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GGetUserInfoParam request;
        // The flag picks the record to fill, not the id: the last case has my own id with the flag
        // off, and still goes to the shown friend.
        request.userId = c.id;
        request.flag = c.mine;
        TestSupport::CaptureStdout out;
        EXPECT_TRUE(run(1004, details(2, c.nickname, c.account), &request));
        if (c.id == 9)
            EXPECT_NE(out.finish().find("未处理"), std::string::npos);  // the game's GBK text, logged as UTF-8
        const PERSONALINFOR* shown = pool()->getFriendPersonalInfor();
        EXPECT_EQ(shown->userID, c.id);
        EXPECT_EQ(shown->nickname, c.shownName);
        EXPECT_EQ(shown->level, 6);
        EXPECT_EQ(shown->totalExp, 700);
        EXPECT_EQ(shown->money, 55);
        EXPECT_EQ(shown->account, c.account);
        EXPECT_EQ(shown->statueIcon, "2.png");
        ASSERT_EQ(records().size(), 1u);
        EXPECT_EQ(records().front().act, kCmdGetUserInfo);
        ASSERT_NE(records().front().payload, nullptr);
        EXPECT_EQ(*static_cast<uint64_t*>(records().front().payload), c.id);
        // The posted payload is a heap copy of the id that the reader of the record has to free;
        // reset does so for 10090 strings alone. Clearing the list keeps the count of one right
        // for the next case.
        delete static_cast<uint64_t*>(records().front().payload);
        records().clear();
    }
    // Friend details are announced by a record, my own by a click event; here none may be queued
    // yet.
    EXPECT_EQ(events->getQueueSize(), 0u);

    // My own details replace my record and click my information view.
    GGetUserInfoParam request;
    request.userId = 9;
    request.flag = true;
    {
        TestSupport::CaptureStdout quiet;
        EXPECT_TRUE(run(1004, details(2, "\xe7\x8e\x8b", "13700000000"), &request));
    }
    const PERSONALINFOR* me = pool()->getMyPersonalInfor();
    EXPECT_EQ(me->nickname, "\xcd\xf5");  // GBK
    EXPECT_EQ(me->account, "13700000000");
    EXPECT_EQ(me->level, 6);
    EXPECT_EQ(me->money, 55);
    EXPECT_EQ(me->statueDir, "statues");
    EXPECT_TRUE(records().empty());
    const auto queued = events->getQueuedEvents();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, EVENT_MOUSE_CLICKED);
    EXPECT_EQ(queued[0].second, &myPanel);
    // The queued click points at myPanel, which lives on the stack, so the queue and the
    // registration have to go before the test ends.
    events->release();
    gui->unregisterView(11);

    // A refused reply is reported and changes nothing.
    {
        TestSupport::CaptureStdout quiet;
        std::unique_ptr<IFarmResult> result(createResult(1004));
        // The code 10031 is what makes this reply a refusal; the decode result is not needed, as
        // the posted status shows it.
        decodeExactCopy(*result, replyBody(10031, ""));
        result->handle(&request);
    }
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().status, 10031);
    EXPECT_EQ(pool()->getMyPersonalInfor()->nickname, "\xcd\xf5");
}

// Friend replies asked of a loopback game server reach the pool: the strip
// with its placeholder, a friend's details and a ranking.
TEST_F(FriendReplies, LoopbackServerRepliesFillTheStripDetailsAndRanking) {
    TestSupport::CaptureStdout quiet;
    // Statue 1 is what the details and the ranking row name; without it the ranking would stop
    // before its one row.
    addStatue(1);
    const std::string strip = u32s({3}) + friendRecord(100, 0, "13800000001", "a") +
                              friendRecord(101, 0, "13800000002", "b") + friendRecord(102, 0, "13800000003", "c");
    const std::string details = u32s({1, 70, 4, 9, 0}) + fixedField("", 150) + fixedField("pal", 150) +
                                fixedField("13800000002", 20);
    const std::string ranking = u32s({5, 6, 1}) + rankRow(101, 44, "b", 1);
    // The responder captures the three texts by reference, so they are declared before the server
    // and outlive it. Other commands get an empty payload.
    TestSupport::GameTestServer server(
        TestSupport::GameTestServer::payloadResponder([&](const TestSupport::GameRequest& r) {
            return r.command == kCmdFetchFriendsInfo ? strip
                   : r.command == kCmdGetUserInfo    ? details
                   : r.command == kCmdGetRank        ? ranking
                                                     : std::string();
        }));
    GFarmProtocol* protocol = TestSupport::freshProtocolFor(server.port(), 9);
    ASSERT_NE(protocol, nullptr);
    pool()->getMyPersonalInfor()->userID = 9;

    ASSERT_TRUE(protocol->getFriendsInfo(0, 6, true));
    std::vector<FRIEND_FARM_INFOR*> entries(pool()->getFriendList().begin(), pool()->getFriendList().end());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1]->userID, 101u);
    EXPECT_EQ(entries[1]->displayName, "b");
    EXPECT_EQ(entries[3]->realEntry, 0);

    ASSERT_TRUE(protocol->getUserInfo(101, false, true));
    EXPECT_EQ(pool()->getFriendPersonalInfor()->userID, 101u);
    EXPECT_EQ(pool()->getFriendPersonalInfor()->nickname, "pal");
    EXPECT_EQ(pool()->getFriendPersonalInfor()->level, 4);

    G_WinUserInput::getInstance()->mRankingType = 3;
    ASSERT_TRUE(protocol->getFriendsSortInfo(0, 10, true));
    ASSERT_EQ(pool()->getFriendSortInfoByType(3).size(), 1u);
    EXPECT_EQ(pool()->getFriendSortInfoByType(3).front()->score, 44);

    std::vector<int> acts;
    for (const NET_RET_INFO& info : records()) acts.push_back(info.act);
    EXPECT_EQ(acts, (std::vector<int>{5001, 1004, 5021}));
    for (NET_RET_INFO& info : records())
        if (info.act == kCmdGetUserInfo) delete static_cast<uint64_t*>(info.payload);
    records().clear();
    // The protocol goes before the server it points to, which is destroyed at the end of the
    // scope.
    GFarmProtocol::destroyInstance();
}
