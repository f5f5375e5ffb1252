// What the game's social panels are given by the development server, read
// where the panels read it: the records the game's appliers leave in its
// pools and finished-request list, after the reply went through the game's
// own reply class. Names of money, the friend search and additions,
// recommendations, contact matches, the heads of leave messages and the
// order of the notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/net/contact_request_params.h"
#include "client/net/friend_results.h"
#include "client/net/log_message_results.h"
#include "client/net/social_request_params.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "platform/text/gbk_text.h"
#include "protocol/commands.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/wait.h"

namespace {

using namespace DemoCatalog;

std::string utf8Of(const std::string& gbk) {
    std::string out;
    EXPECT_TRUE(Platform::gbkToUtf8Text(gbk, out)) << gbk;
    return out;
}

class ClientSeesSocial : public ServerTest::GameClient {
protected:
    void SetUp() override {
        GameClient::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(login(kAccount, kPassword));
    }
    void TearDown() override {
        const std::string said = quiet.finish();
        if (HasFailure()) std::printf("%s\nserver:\n%s", said.c_str(), server.log().c_str());
        GameClient::TearDown();
    }

    // The finished-request records of `act` the game has now.
    std::vector<NET_RET_INFO> records(int act) {
        Korrin::EngineLockGuard guard;
        std::vector<NET_RET_INFO> found;
        for (const NET_RET_INFO& r : input->mNetRetInfos)
            if (r.act == act) found.push_back(r);
        return found;
    }
    // The players a 7004 query of `kind` put in the more-friends list.
    std::vector<uint64_t> moreFriends(uint16_t kind, const std::string& key = std::string()) {
        auto* param = new Korrin::CMoreFriendsParam;
        param->kind = kind;
        param->key = key;
        EXPECT_TRUE(exchange(param));
        std::vector<uint64_t> ids;
        for (const FRIEND_FARM_INFOR* f : CPersonalInforPool::getInstance()->getMoreFriends()) ids.push_back(f->userID);
        return ids;
    }
    // How many notices the other demo account has, asked as that player.
    size_t secondAccountNotices() {
        ServerTest::RawClient other(server.port());
        EXPECT_TRUE(other.login(kSecondAccount, kSecondPassword));
        Korrin::GGetSysNotyParam param;
        param.fourth = 50;
        Korrin::IFarmResult* decoded = nullptr;
        EXPECT_TRUE(ServerTest::RawClient::decodes(kCmdGetSysNoty, other.send(param), &decoded));
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        const auto* notices = dynamic_cast<Korrin::GGetSysNotyResult*>(decoded);
        return notices ? notices->notices.size() : 0;
    }

    // The game's log lines, shown only when a test fails.
    TestSupport::CaptureStdout quiet;
};

// Money is called by the game's names in the texts the server writes: 元宝
// for the game money, never "金币".
TEST_F(ClientSeesSocial, ServerTextsNameMoneyAsTheGameDoes) {
    ASSERT_TRUE(protocol->splitpresent(kMagicBoxGoods, true));
    const std::vector<NET_RET_INFO> box = records(2028);
    ASSERT_EQ(box.size(), 1u);
    ASSERT_EQ(box[0].status, 10000);
    ASSERT_NE(box[0].extra, nullptr);
    ASSERT_TRUE(protocol->fetchAllInvitedFriends(true));
    const std::string texts[] = {
        utf8Of(*static_cast<const std::string*>(box[0].extra)),
        utf8Of(CPersonalInforPool::getInstance()->getStrAwardContext()),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_NE(text.find("元宝"), std::string::npos);
        EXPECT_EQ(text.find("金币"), std::string::npos);
    }
}

// The game reads a friend record's text field as a mobile number and logs
// "Tel Error" for one that is none; the friend list brings each friend's
// telephone, so none is logged, and each friend keeps its address-book key.
TEST_F(ClientSeesSocial, TheFriendListBringsTelephonesTheGameReads) {
    quiet.finish();
    TestSupport::CaptureStdout listing;
    ASSERT_TRUE(protocol->getFriendsInfo(1, 6, true));
    const std::string said = listing.finish();
    EXPECT_EQ(said.find("Tel Error"), std::string::npos) << said;
    int listed = 0;
    for (const FRIEND_FARM_INFOR* f : CPersonalInforPool::getInstance()->getFriendList()) {
        if (!f->realEntry) continue;
        ++listed;
        EXPECT_FALSE(f->accountKey.empty()) << f->userID;
    }
    EXPECT_EQ(listed, 5);
}

// A key search lists strangers only: the search-result panel never offers
// 添加 for a friend or for the player's own game-data sets. Adding a friend
// again is refused and tells the friend nothing.
TEST_F(ClientSeesSocial, SearchLeavesOutFriendsAndAddingAFriendAgainIsRefused) {
    const struct {
        const char* key;
        std::set<uint64_t> leftOut;  // matches of the key that are friends or the player's own
        size_t strangers;
    } searches[] = {
        {"王", {10006}, 3},            // 老王 is a friend; three strangers carry the name
        {"小", {10001, 10003, 10007}, 0},  // the player, a friend, the second game-data set
        {"demo", {10001, 10002, 10007}, 0},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.key);
        const std::vector<uint64_t> found = moreFriends(Korrin::CMoreFriendsParam::BY_KEY, s.key);
        EXPECT_EQ(found.size(), s.strangers);
        for (uint64_t id : found) EXPECT_EQ(s.leftOut.count(id), 0u) << id;
    }

    const size_t noticesBefore = secondAccountNotices();
    ASSERT_TRUE(protocol->makeFriends(kSecondPlayerId, true, 0));
    for (const NET_RET_INFO& r : records(5018)) EXPECT_NE(r.status, 10000) << "no 添加成功 for a friend";
    EXPECT_EQ(secondAccountNotices(), noticesBefore) << "the friend hears of nothing";
    EXPECT_TRUE(TestSupport::XClient::waitFor(
        [&] { return server.log().find("command 5008 player 10001: refused") != std::string::npos; },
        TestSupport::XClient::kWaitMs))
        << server.log();

    // A stranger found by the search is added, and hears of it.
    dropRecords();
    const std::vector<uint64_t> found = moreFriends(Korrin::CMoreFriendsParam::BY_KEY, "王");
    ASSERT_FALSE(found.empty());
    ASSERT_TRUE(protocol->makeFriends(found.front(), true, 0));
    const std::vector<NET_RET_INFO> added = records(5018);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].status, 10000);
    EXPECT_EQ(moreFriends(Korrin::CMoreFriendsParam::BY_KEY, "王").size(), found.size() - 1)
        << "a new friend is no longer found";
}

// An ask says what it did. To a stranger it waits: the reply's word says
// so, and the asker's waiting asks (5025) name the stranger. The asked
// player's count of 认识我的人 names the asker without touching the strip's
// list; asking back makes the two friends (the word says so) and empties
// both sides' waiting asks.
TEST_F(ClientSeesSocial, AnAskSaysItWaitsUntilTheOtherAsksBack) {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    ASSERT_TRUE(protocol->RegisterAccount("newfarmer", "pw1234", true));
    ASSERT_TRUE(login(kAccount, kPassword));
    ServerTest::RawClient newcomer(server.port());
    ASSERT_TRUE(newcomer.login("newfarmer", "pw1234"));
    auto waitingOf = [](ServerTest::RawClient& client) {
        Korrin::GGetMyWaitingAsksParam param;
        param.first = 1;
        param.second = 6;
        Korrin::IFarmResult* decoded = nullptr;
        EXPECT_TRUE(ServerTest::RawClient::decodes(kCmdGetMyWaitingAsks, client.send(param), &decoded));
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        const auto* list = dynamic_cast<Korrin::GFriendsListResult*>(decoded);
        return list ? static_cast<int>(list->total) : -1;
    };
    auto lastAskSaid = [&]() -> int {
        const std::vector<NET_RET_INFO> said = records(kCmdInviteFriends);
        if (said.empty() || said.back().status != kStatusSuccess) return -1;
        return said.back().value;
    };

    // The player asks a stranger: the ask waits, and is listed as waiting.
    const std::vector<uint64_t> found = moreFriends(Korrin::CMoreFriendsParam::BY_KEY, "王");
    ASSERT_FALSE(found.empty());
    dropRecords();
    ASSERT_TRUE(protocol->makeFriends(found.front(), true, 1));
    EXPECT_EQ(lastAskSaid(), 0) << "an ask that waits";
    ASSERT_TRUE(protocol->getMyWaitingAsks(1, 1, true));
    EXPECT_EQ(pool->waitingAsks().count, 1);
    EXPECT_EQ(pool->waitingAsks().newestId, found.front());
    EXPECT_FALSE(pool->waitingAsks().newestName.empty());
    ASSERT_EQ(records(kCmdGetMyWaitingAsks).size(), 1u);
    EXPECT_EQ(records(kCmdGetMyWaitingAsks)[0].value, 1);

    // The demo world has players who asked the player already.
    ASSERT_TRUE(protocol->countPeopleWhoKnowMe(true));
    const int askedBefore = pool->askers().count;
    dropRecords();

    // A newcomer asks the player: its reply's word says the ask waits.
    Korrin::GMakeFriendParam ask;
    ask.id = kPlayerId;
    Korrin::IFarmResult* decoded = nullptr;
    ASSERT_TRUE(ServerTest::RawClient::decodes(kCmdMakeFriend, newcomer.send(ask), &decoded));
    std::unique_ptr<Korrin::IFarmResult> kept(decoded);
    ASSERT_NE(dynamic_cast<Korrin::GMakeFriendResult*>(decoded), nullptr);
    EXPECT_FALSE(dynamic_cast<Korrin::GMakeFriendResult*>(decoded)->friendsNow);
    EXPECT_EQ(waitingOf(newcomer), 1);

    // The player's count of 认识我的人 names the newcomer and leaves the
    // strip's list as it was.
    ASSERT_TRUE(protocol->getFriendsInfo(1, 6, true));
    const std::size_t stripRows = pool->getFriendList().size();
    ASSERT_TRUE(protocol->countPeopleWhoKnowMe(true));
    EXPECT_EQ(pool->askers().count, askedBefore + 1);
    const uint64_t newcomerId = pool->askers().newestId;
    EXPECT_NE(newcomerId, 0u);
    EXPECT_NE(newcomerId, found.front());
    EXPECT_EQ(pool->getFriendList().size(), stripRows) << "a count replaced the strip's list";
    ASSERT_EQ(records(kActAskersCounted).size(), 1u);
    EXPECT_EQ(records(kActAskersCounted)[0].value, askedBefore + 1);

    // Asking back makes friends, and both sides' asks are answered.
    dropRecords();
    ASSERT_TRUE(protocol->makeFriends(newcomerId, true, 0));
    EXPECT_EQ(lastAskSaid(), 1) << "friends now";
    ASSERT_TRUE(protocol->countPeopleWhoKnowMe(true));
    EXPECT_EQ(pool->askers().count, askedBefore);
    EXPECT_NE(pool->askers().newestId, newcomerId);
    EXPECT_EQ(waitingOf(newcomer), 0);
    ASSERT_TRUE(protocol->getMyWaitingAsks(1, 1, true));
    EXPECT_EQ(pool->waitingAsks().count, 1) << "the stranger has not asked back";
}

// An ask answered while the player looked elsewhere: the friend list that
// now shows the other counts the waiting asks again, and 我的好友's free row
// names them no more.
TEST_F(ClientSeesSocial, AnAskAnsweredMeanwhileIsNoLongerNamedAsWaiting) {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    ASSERT_TRUE(protocol->RegisterAccount("newfarmer", "pw1234", true));
    ASSERT_TRUE(login(kAccount, kPassword));
    ServerTest::RawClient newcomer(server.port());
    ASSERT_TRUE(newcomer.login("newfarmer", "pw1234"));
    const std::vector<uint64_t> found = moreFriends(Korrin::CMoreFriendsParam::BY_KEY, "newfarmer");
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(protocol->getMyWaitingAsks(1, 1, true));
    const int waitingBefore = pool->waitingAsks().count;
    ASSERT_TRUE(protocol->makeFriends(found.front(), true, 0));
    ASSERT_TRUE(protocol->getMyWaitingAsks(1, 1, true));
    ASSERT_EQ(pool->waitingAsks().count, waitingBefore + 1);
    ASSERT_EQ(pool->waitingAsks().newestId, found.front());

    Korrin::GMakeFriendParam back;
    back.id = kPlayerId;
    Korrin::IFarmResult* decoded = nullptr;
    ASSERT_TRUE(ServerTest::RawClient::decodes(kCmdMakeFriend, newcomer.send(back), &decoded));
    delete decoded;
    dropRecords();
    ASSERT_TRUE(protocol->getFriendsInfo(1, 6, true));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !records(kCmdGetMyWaitingAsks).empty(); }))
        << "the friend list showed the one named as asked: the asks that wait are counted again";
    EXPECT_EQ(pool->waitingAsks().count, waitingBefore);
    EXPECT_NE(pool->waitingAsks().newestId, found.front());

    // A list that shows no one so named asks nothing more.
    dropRecords();
    ASSERT_TRUE(protocol->getFriendsInfo(1, 6, true));
    ASSERT_TRUE(protocol->getMyWaitingAsks(1, 1, true));
    EXPECT_EQ(records(kCmdGetMyWaitingAsks).size(), 1u);
}

// A player asked while away learns it as the farm comes up: the start of
// the game counts the asks on both sides, the newest asker named.
TEST_F(ClientSeesSocial, TheStartCountsTheAsksThatWaitOnBothSides) {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    ASSERT_TRUE(protocol->RegisterAccount("newfarmer", "pw1234", true));
    ASSERT_TRUE(login(kAccount, kPassword));
    ServerTest::RawClient newcomer(server.port());
    ASSERT_TRUE(newcomer.login("newfarmer", "pw1234"));
    Korrin::GMakeFriendParam ask;
    ask.id = kPlayerId;
    Korrin::IFarmResult* decoded = nullptr;
    ASSERT_TRUE(ServerTest::RawClient::decodes(kCmdMakeFriend, newcomer.send(ask), &decoded));
    delete decoded;
    pool->askers() = CPersonalInforPool::PendingAsks();
    dropRecords();

    ASSERT_TRUE(protocol->gameInit(kPlayerId));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return protocol->loginLoadDone(); }));
    protocol->joinLoginLoad();
    const std::vector<NET_RET_INFO> askers = records(kActAskersCounted);
    ASSERT_EQ(askers.size(), 1u) << "the asks to the player are counted at the start";
    EXPECT_GE(askers[0].value, 1);
    EXPECT_EQ(pool->askers().count, askers[0].value);
    EXPECT_NE(pool->askers().newestId, 0u);
    EXPECT_EQ(utf8Of(pool->askers().newestName).empty(), false);
    EXPECT_EQ(records(kCmdGetMyWaitingAsks).size(), 1u) << "and the player's own";
}

// 同城 recommends strangers of the player's town, 天南地北 strangers from
// anywhere; each 换一批 gives another batch while there are more.
TEST_F(ClientSeesSocial, RecommendationsOfTheTownAndFromAnywhereComeInNewBatches) {
    std::set<uint64_t> friendsOrOwn = {kPlayerId, 10007};
    for (uint64_t id : kFriendIds) friendsOrOwn.insert(id);
    std::map<uint16_t, std::vector<std::vector<uint64_t>>> batches;
    for (int turn = 0; turn < 3; ++turn)
        for (uint16_t kind : {Korrin::CMoreFriendsParam::POTENTIAL_FIRST, Korrin::CMoreFriendsParam::POTENTIAL_SECOND})
            batches[kind].push_back(moreFriends(kind));
    for (const auto& kind : batches) {
        SCOPED_TRACE(kind.first);
        std::set<uint64_t> seen;
        for (const std::vector<uint64_t>& batch : kind.second) {
            ASSERT_FALSE(batch.empty()) << "the demo world has strangers of both kinds";
            for (uint64_t id : batch) {
                EXPECT_EQ(friendsOrOwn.count(id), 0u) << id;
                EXPECT_TRUE(seen.insert(id).second) << id << " came again while others were left";
            }
        }
    }
    EXPECT_NE(batches[Korrin::CMoreFriendsParam::POTENTIAL_FIRST].front(),
              batches[Korrin::CMoreFriendsParam::POTENTIAL_SECOND].front())
        << "同城 and 天南地北 differ";
}

// An account registered in the game lives in the demo's home town, as the
// registration names none: its 同城 finds the demo player, who lives there,
// and nobody of another town.
TEST_F(ClientSeesSocial, ANewAccountHasTheHomeTownsRecommendations) {
    ASSERT_TRUE(protocol->RegisterAccount("newfarmer", "pw1234", true));
    ASSERT_TRUE(protocol->LoginWithAccount("newfarmer", "pw1234", true));
    ASSERT_NE(me()->userID, kPlayerId);
    std::set<uint64_t> town;
    for (int turn = 0; turn < 20; ++turn) {
        const std::vector<uint64_t> batch = moreFriends(Korrin::CMoreFriendsParam::POTENTIAL_FIRST);
        // Batches start over once every one was given.
        if (batch.empty() || town.count(batch.front())) break;
        town.insert(batch.begin(), batch.end());
    }
    EXPECT_EQ(town.count(kPlayerId), 1u) << "the demo player lives in the home town";
    EXPECT_EQ(town.count(10004), 0u) << "大壮 lives in 北京";
}

// The contact-import match names the field that matched as the address
// book reads it (1 account, 2 e-mail, 4 phone), so only the contacts that
// play stop being offered 邀请.
TEST_F(ClientSeesSocial, ContactMatchesNameTheFieldThatMatched) {
    const struct {
        const char* otherKey;
        const char* email;
        const char* phone;
        uint64_t player;  // 0: nobody plays with this contact
        uint8_t field;
    } contacts[] = {
        {"demo2", "", "", kSecondPlayerId, 1},
        {"", "farmer10004@example.com", "", 10004, 2},
        {"", "", "13800000005", 10005, 4},
        {"", "nobody@example.com", "", 0, 0},
        {"nosuchaccount", "nosuch@example.com", "", 0, 0},
    };
    std::vector<ADDR_BOOK_ENTRY*> book;
    for (const auto& c : contacts) {
        ADDR_BOOK_ENTRY* e = new ADDR_BOOK_ENTRY;
        e->name = "contact";
        e->otherKey = c.otherKey;
        e->email = c.email;
        e->phone = c.phone;
        book.push_back(e);
    }
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    {
        Korrin::EngineLockGuard guard;
        pool->setAddrBookEntries(book);
    }
    auto* import = new Korrin::CFriendImporting4PCParam;
    import->entries = book;
    ASSERT_TRUE(exchange(import));

    Korrin::EngineLockGuard guard;
    const std::vector<FRIEND_IMPORTING_RSP_INFO*>& found = pool->getFriendImportingRspInfos();
    for (std::size_t i = 0; i < book.size(); ++i) {
        const auto& c = contacts[i];
        SCOPED_TRACE(i);
        const auto match = std::find_if(found.begin(), found.end(),
                                        [&](const FRIEND_IMPORTING_RSP_INFO* f) { return f->userID == c.player; });
        if (c.player == 0) {
            EXPECT_TRUE(book[i]->invitable) << "still offered 邀请";
            continue;
        }
        ASSERT_NE(match, found.end());
        EXPECT_EQ((*match)->matchField, c.field);
        EXPECT_FALSE(book[i]->invitable) << "a player is not mailed an invitation";
    }
    EXPECT_EQ(found.size(), 3u);
    pool->releaseAddrBookEntries();
}

// Each leave message shows its sender's head: the sender's statue, which the
// game has a picture for.
TEST_F(ClientSeesSocial, LeaveMessagesCarryTheSendersStatue) {
    std::map<uint64_t, int> statueOf;
    ASSERT_TRUE(protocol->getFriendsInfo(1, 6, true));
    for (const FRIEND_FARM_INFOR* f : CPersonalInforPool::getInstance()->getFriendList())
        if (f->realEntry) statueOf[f->userID] = f->statueID;
    input->mFarmerID = static_cast<int>(kPlayerId);
    ASSERT_TRUE(protocol->getMsg(kPlayerId, 1, 0, 1, 6, true, false, true, false));

    Korrin::EngineLockGuard guard;
    const auto& messages = CPersonalInforPool::getInstance()->getLeaveMsgList();
    ASSERT_GE(messages.size(), 2u) << "the demo world leaves the player two messages";
    for (const tag_LeaveMsgInfo* m : messages) {
        SCOPED_TRACE(m->value1);
        ASSERT_EQ(statueOf.count(m->value1), 1u) << "the senders are friends";
        EXPECT_EQ(static_cast<int>(m->value2), statueOf[m->value1]);
        EXPECT_NE(StatuesPool::getInstance()->getIconPathByID(static_cast<int>(m->value2)), nullptr);
    }
}

// The notices tab, three notices at a time: each reply goes through the
// game's reply class and applier, and through the tab's reply handler, which
// keeps the id the next request asks after. Three notices published after
// the demo's two, on known days: the list shows the newest first, and the
// second request brings the notices after the first reply's.
TEST_F(ClientSeesSocial, NoticesShowTheNewestFirstAndTheNextRequestTakesUp) {
    const struct {
        const char* title;
        int day;  // of January 2030, at 9 o'clock
    } published[] = {{"春季活动", 1}, {"停服维护", 2}, {"新品上架", 3}};
    {
        DevServer::World shared;
        std::string error;
        ASSERT_TRUE(shared.open(dir.file("world.sqlite"), false, &error)) << error;
        ASSERT_TRUE(shared.db().begin());
        for (const auto& p : published) {
            shared.addNotice(p.title, std::string(p.title) + "的内容");
            std::tm when{};
            when.tm_year = 2030 - 1900;
            when.tm_mday = p.day;
            when.tm_hour = 9;
            when.tm_isdst = -1;
            shared.db()
                .prepare("UPDATE notices SET time = ? WHERE id = ?")
                .bind(1, static_cast<int64_t>(std::mktime(&when)) * 1000)
                .bind(2, shared.db().lastInsertId())
                .run();
        }
        ASSERT_TRUE(shared.db().commit());
    }
    // The page counter the reply handler writes; the registry forgets it when it goes.
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    Korrin::G_TextView counter;
    gui->registerView(kNoticeCounterId, &counter);
    NetUIControl ui(gui, input, game, protocol);
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    LogSearchManager* marks = LogSearchManager::getInstance(pool);
    ASSERT_TRUE(pool->getNoticeVec().empty());
    ASSERT_EQ(marks->getNoticeMaxID(), 0u);

    // The tab's request after the newest notice shown, and its reply handled.
    const auto ask = [&] {
        dropRecords();
        ASSERT_TRUE(protocol->getSysNotyInfo(0, marks->mNoticeMaxID, 1, 3, true, false));
        std::vector<NET_RET_INFO> replies = records(kCmdGetSysNoty);
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_NE(replies[0].status, 0);
        Korrin::EngineLockGuard guard;
        ui.dealNotify(&replies[0]);
    };
    const auto shown = [&] {
        Korrin::EngineLockGuard guard;
        std::vector<std::string> titles;
        for (const NOTICE& n : pool->getNoticeVec()) titles.push_back(utf8Of(n.title));
        return titles;
    };

    ask();
    EXPECT_EQ(shown(), (std::vector<std::string>{"春季活动", "商店上新", "欢迎来到Zorvo牧场"}));
    EXPECT_EQ(counter.getText(), "1/3");
    ask();
    EXPECT_EQ(shown(), (std::vector<std::string>{"新品上架", "停服维护", "春季活动", "商店上新", "欢迎来到Zorvo牧场"}));
    EXPECT_EQ(counter.getText(), "1/5");
    {
        Korrin::EngineLockGuard guard;
        const std::vector<NOTICE>& list = pool->getNoticeVec();
        ASSERT_EQ(list.size(), 5u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(utf8Of(list[i].content), std::string(published[2 - i].title) + "的内容");
            EXPECT_EQ(list[i].year, 2030);
            EXPECT_EQ(list[i].month, 1);
            EXPECT_EQ(list[i].day, published[2 - i].day);
            EXPECT_EQ(list[i].hour, 9);
            EXPECT_GT(list[i].id, list[i + 1].id);
        }
        EXPECT_EQ(marks->getNoticeMaxID(), list.front().id) << "the next request asks after the newest";
    }
}

}  // namespace
