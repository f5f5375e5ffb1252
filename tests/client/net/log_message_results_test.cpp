// The log, notice, message, present and encouragement replies: every class
// refuses every truncated reply (except where records may end early), and
// the appliers fill the log lists with their shown names, the notices (once
// per id, short ones cut), the leave messages, the encouragement list and
// the present's result line and bag.
#include "client/net/log_message_results.h"

#include "client/game/bag.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/byte_writer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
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
#include <utility>
#include <vector>

using namespace Korrin;
using TestSupport::fixedField;
using TestSupport::lengthText;
using TestSupport::replyBody;
using TestSupport::decodeExactCopy;
using TestSupport::u32s;

namespace {

// Length in bytes of the head in front of every reply payload. The truncation test subtracts it
// from a cut position to get the payload offset that wholeAt expects.
constexpr std::size_t kHead = 64;

// Every field here has a fixed width, so a record is always 258 bytes (8+4+8+20+4+30+4+30+150)
// whatever the texts are. The log reply's size can therefore be checked against its leading count,
// and changing a width here breaks every 5015 test.
std::string logRecord(const std::string& account, const std::string& nickname, const std::string& time) {
    ByteWriter w;
    w.u64be(500);
    w.u32be(8);
    w.u64be(600);
    w.string(fixedField(account, 20));
    w.u32be(3);
    w.string(fixedField("milk", 30));
    w.u32be(40006);
    w.string(fixedField(time, 30));
    w.string(fixedField(nickname, 150));
    return w.take();
}

// Builds one leave message: fixed numbers, then three length-prefixed texts, then a fixed tail
// with the account and time. `line` is a template whose %s takes the author's shown name. The size
// varies with the texts, so unlike a log record it cannot be found from a count alone.
std::string message(uint64_t id, const std::string& text, const std::string& line, const std::string& nickname,
                    const std::string& account) {
    ByteWriter w;
    w.u64be(id);
    w.u64be(id + 1);
    w.u32be(2);
    std::string out = w.take() + lengthText(text) + lengthText(line) + lengthText(nickname);
    ByteWriter t;
    t.string(fixedField(account, 20));
    t.u32be(4);
    t.u64be(5);
    t.u32be(6);
    t.string(fixedField("2026-12-12 10:00:00", 20));
    return out + t.take();
}

// 178 fixed bytes (id, title, time) followed by a length-prefixed content. The id comes first and
// takes 8 bytes, which is why a remainder shorter than 8 bytes can be told apart from a notice
// that has begun.
std::string notice(uint64_t id, const std::string& content) {
    ByteWriter w;
    w.u64be(id);
    w.string(fixedField("title", 150));
    w.string(fixedField("2026-12-12 08:30:00", 20));
    return w.take() + lengthText(content);
}

// Builds one encouragement record of 52 fixed bytes plus a length-prefixed text. The type decides
// whether the text is a template to fill (1) or is kept as it stands (2).
std::string userNotify(uint32_t type, const std::string& account, const std::string& second, const std::string& text) {
    ByteWriter w;
    w.u64be(77);
    w.u32be(type);
    w.string(fixedField(account, 20));
    w.string(fixedField(second, 20));
    return w.take() + lengthText(text);
}

// A reply head whose request echo is `echo` (20 bytes).
std::string echoBody(const std::string& echo, const std::string& payload, uint32_t code = 10000) {
    // The echo sits right after the 4-byte code. It is padded to exactly the 20 bytes it replaces,
    // so the head keeps its length and the payload still starts at kHead.
    std::string head = replyBody(code, "");
    head.replace(4, 20, fixedField(echo, 20));
    return head + payload;
}

// Views registered with the GUI manager for one test, and taken out again.
class ScopedViews {
public:
    // The manager keeps raw pointers to views that live on a test's stack. Declare this object
    // after the views it names: it is then destroyed first and takes the pointers out while the
    // views still exist.
    ScopedViews(std::initializer_list<std::pair<int, G_View*>> views) : mViews(views) {
        for (const auto& v : mViews) G_GUIManager::getInstance()->registerView(v.first, v.second);
    }
    ~ScopedViews() {
        for (const auto& v : mViews) G_GUIManager::getInstance()->unregisterView(v.first);
    }

private:
    std::vector<std::pair<int, G_View*>> mViews;
};

// One complete, successful reply with the result class its command must create. The type is held
// by reference, which is sound because type_info objects last as long as the program.
struct GoodReply {
    uint32_t command;
    std::string body;
    const std::type_info& type;
    // Payload lengths (after the head) at which a cut reply is still whole.
    std::function<bool(std::size_t)> wholeAt;
};

std::vector<GoodReply> goodReplies() {
    std::vector<GoodReply> r;
    // For replies whose size is settled by the command or by a count in front: no shorter payload
    // can pass as complete.
    const auto never = [](std::size_t) { return false; };
    r.push_back({2027, replyBody(10000, ""), typeid(GPresentResult), never});
    // No entries and no text stand for an empty box; so do entries without a text.
    r.push_back({2028, replyBody(10000, u32s({2, 1, 50, 30001, 2}) + lengthText("box")), typeid(GSplitPresentResult),
                 [](std::size_t at) { return at == 0 || at == 20; }});
    // Two numbers and then a text, with no optional part, so each cut leaves something missing.
    r.push_back({2029, replyBody(10000, u32s({1, 5}) + lengthText("gift")), typeid(GReceivePresentResult), never});
    r.push_back({5007, replyBody(10000, ""), typeid(GSendMsgResult), never});
    r.push_back({7003, replyBody(10000, ""), typeid(GSetSysNotyResult), never});
    // The leading count promises two records, so even a cut exactly between them, at payload byte
    // 4 + 258 = 262, has to be refused.
    r.push_back({5015, echoBody("t", u32s({2}) + logRecord("1", "n", "t") + logRecord("2", "m", "t")),
                 typeid(GGetLogInfoResult), never});
    r.push_back({5016, replyBody(10000, u32s({1, 2})), typeid(GGetStateResult), never});
    const std::string m = message(1, "hi", "%s said", "nick", "138");
    // Both commands share one result class and one layout, so the same body serves for each.
    for (uint32_t c : {5010u, 5012u}) {
        r.push_back({c, echoBody("t", u32s({9, 2}) + m + m), typeid(GGetMsgResult), never});
    }
    // Fewer than 8 bytes after a notice are not a notice: the reply is whole.
    const std::size_t noticeSize = notice(3, "content").size();
    // After the leading 4 bytes, cuts at 4 to 11 leave 0 to 7 bytes of the first notice. The same
    // window opens again one noticeSize later for the second notice. From 8 leftover bytes on, the
    // notice counts as started and the cut is an error.
    r.push_back({7002, replyBody(10000, u32s({0}) + notice(3, "content") + notice(4, "content")),
                 typeid(GGetSysNotyResult), [noticeSize](std::size_t at) {
                     return (at >= 4 && at < 12) || (at >= 4 + noticeSize && at < 12 + noticeSize);
                 }});
    const std::string u = userNotify(2, "1", "2", "x");
    // This reply has no count in front, so a cut on a record border, either at 0 or after the
    // first record, looks like a complete shorter list.
    r.push_back({7009, replyBody(10000, u + u), typeid(GGetUserNotifyResult),
                 [&u](std::size_t at) { return at == 0 || at == u.size(); }});
    // Turns each rule into a table of answers held by value. The 7009 rule refers to the local
    // `u`, which is gone once this function returns, so the rules have to be evaluated here and
    // replaced before the vector is handed out.
    for (GoodReply& g : r) {
        std::vector<bool> marks(g.body.size() + 1, false);
        // Only offsets that fit behind the head are asked. The remaining marks stay false, and the
        // new rule also answers false beyond the table's end.
        for (std::size_t at = 0; at + kHead <= g.body.size(); ++at) marks[at] = g.wholeAt(at);
        g.wholeAt = [marks](std::size_t at) { return at < marks.size() && marks[at]; };
    }
    return r;
}

// Fixture for tests that share process-wide singletons. It clears them both before and after each
// test, so neither an earlier suite's leftovers nor this test's records show up in another test's
// counts.
class LogReplies : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        G_WinUserInput* input = G_WinUserInput::getInstance();
        for (NET_RET_INFO& info : input->mNetRetInfos) {
            // The payload is a void pointer, so its real type has to be recovered from the status
            // or the act before it can be deleted. Other records carry a flag or null there, such
            // as the value 1 cast to a pointer, and must not be deleted.
            if (info.status == 10090) delete static_cast<std::string*>(info.payload);
            if (info.act == kCmdPresent) delete static_cast<PresentResult*>(info.payload);
        }
        // Must follow the loop above: the list still holds the pointers that were just freed.
        input->mNetRetInfos.clear();
        input->mFarmerID = 0;
        delete CPersonalInforPool::getInstance();
        delete CBag::getInstance();
        delete CShop::getInstance();
        delete NetToGameInterface::existingInstance();
    }
    static std::list<NET_RET_INFO>& records() { return G_WinUserInput::getInstance()->mNetRetInfos; }
    static CPersonalInforPool* pool() { return CPersonalInforPool::getInstance(); }
    // Takes a reply through the whole path: create the result by command, decode the body, apply
    // it. handle() runs even when decoding failed, because many tests check what a bad reply does
    // to the pool and the records. The return value is the decoder's own answer and can differ
    // from result->success, which is handed out separately.
    static bool run(uint32_t command, const std::string& body, IParam* param = nullptr, bool* success = nullptr) {
        std::unique_ptr<IFarmResult> result(createResult(command));
        // A fatal gtest assertion cannot be used in a function that returns a value, so the
        // failure is recorded here and the null case is left by hand on the next line.
        EXPECT_TRUE(result);
        if (!result) return false;
        const bool decoded = decodeExactCopy(*result, body);
        if (success) *success = result->success;
        result->handle(param);
        return decoded;
    }
    // Gives the key under which the pool files a phone number. Using it as the account in a reply
    // makes the address book lookup match without the tests repeating the key's format.
    static std::string phoneKeyOf(const char* phone) {
        NormalizedPhone normal;
        EXPECT_TRUE(CPersonalInforPool::NormalizePhoneNumber(phone, normal));
        return CPersonalInforPool::phoneKey(normal);
    }
};

}  // namespace

TEST_F(LogReplies, TableNamesEveryClassAndEachRefusesEveryTruncation) {
    TestSupport::CaptureStdout quiet;
    for (const GoodReply& reply : goodReplies()) {
        SCOPED_TRACE(reply.command);
        std::unique_ptr<IFarmResult> result(createResult(reply.command));
        ASSERT_TRUE(result);
        // typeid on a reference to a polymorphic object yields the dynamic type, which is the
        // concrete class that createResult chose.
        const IFarmResult& made = *result;
        EXPECT_EQ(typeid(made), reply.type);
        EXPECT_TRUE(decodeExactCopy(*result, reply.body));
        EXPECT_TRUE(result->success);
        // Cuts at every length from an empty body to one byte short, so the head's own bytes are
        // covered too. A new result per cut keeps fields decoded from a longer piece from hiding a
        // failure.
        for (std::size_t cut = 0; cut < reply.body.size(); ++cut) {
            std::unique_ptr<IFarmResult> shorter(createResult(reply.command));
            decodeExactCopy(*shorter, reply.body.substr(0, cut));
            // The comparison has to come first. Both values are unsigned, so for a cut inside the
            // head the subtraction would wrap to a huge offset.
            const bool whole = cut >= kHead && reply.wholeAt(cut - kHead);
            EXPECT_EQ(shorter->success, whole) << "cut at " << cut;
        }
    }
}

TEST_F(LogReplies, LogSizesAreHeldToTheRecordAndStateToEightBytes) {
    TestSupport::CaptureStdout out;
    const std::string two = u32s({2}) + logRecord("1", "n", "t") + logRecord("2", "m", "t");
    EXPECT_TRUE(run(5015, echoBody("t", two)));
    // A single byte beyond 4 + 2 * 258 is enough to refuse the reply: the size must match the
    // count exactly, not merely reach it.
    EXPECT_FALSE(run(5015, echoBody("t", two + "x")));
    // The largest possible count with only one record behind it. The size check has to refuse it
    // before the count is used to read records.
    EXPECT_FALSE(run(5015, echoBody("t", u32s({0xFFFFFFFFu}) + logRecord("1", "n", "t"))));
    EXPECT_FALSE(run(5016, replyBody(10000, u32s({1, 2}) + "x")));
    EXPECT_NE(out.finish().find("wrong data!"), std::string::npos);
    // This also covers the first, well-formed log reply: it was handled without request
    // parameters, and that posts no record either.
    EXPECT_TRUE(records().empty());  // a wrong size applies nothing

    GGetStateParam state;
    state.flag = true;
    EXPECT_TRUE(run(5016, replyBody(10000, u32s({7, 9})), &state));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().act, kCmdGetState);
    EXPECT_EQ(records().front().value, 7);
    // The request's flag travels in the pointer field as the number 1. It is not an address and
    // must not be followed or freed.
    EXPECT_EQ(records().front().payload, reinterpret_cast<void*>(1));
}

// The cases run in order of precedence: own account, address book name, nickname, then the account
// itself. A nickname equal to the account counts as none. An 11-digit account is masked to its
// first three and last four digits, so 13812345678 becomes 138****5678, while the 7-digit one is
// shown whole.
TEST_F(LogReplies, LogAuthorsAreShownByTheNameRule) {
    TestSupport::CaptureStdout quiet;
    pool()->getMyPersonalInfor()->account = "13700000000";
    pool()->putAddressBook("13912345678", "Booked", 1);
    const std::string bookedKey = phoneKeyOf("13912345678");
    struct Case { std::string account; std::string nickname; std::string shown; };
    const Case cases[] = {
        {"13700000000", "Nick", str_wo_Tip},
        {bookedKey, "Nick", "Booked"},
        {"13812345678", "Nick", "Nick"},
        {"13812345678", "", "138****5678"},
        {"13812345678", "13812345678", "138****5678"},
        {"1234567", "", "1234567"},
    };
    std::string payload;
    // The trailing 6 after the seconds is read as the milliseconds, checked further down together
    // with the year and the second.
    for (const Case& c : cases) payload += logRecord(c.account, c.nickname, "2026-12-11 09:08:07 6");
    GLogsParam request;
    request.secondFlag = true;
    EXPECT_TRUE(run(5015, echoBody("", u32s({6}) + payload), &request));
    const std::vector<LOG_MSG>& logs = pool()->getLogVec();
    ASSERT_EQ(logs.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(logs[i].displayName, cases[i].shown) << i;
    EXPECT_EQ(logs[0].type, 8);
    EXPECT_EQ(logs[0].actorID, 500u);
    EXPECT_EQ(logs[0].secondID, 600u);
    EXPECT_EQ(logs[0].year, 2026);
    EXPECT_EQ(logs[0].second, 7);
    EXPECT_EQ(logs[0].millisecond, 6);
    EXPECT_EQ(logs[0].count, 3);
    EXPECT_EQ(logs[0].productType, 40006);
    EXPECT_EQ(logs[0].text, "milk");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().act, kCmdGetLogInfo);
    EXPECT_EQ(records().front().value, 0);
    EXPECT_EQ(records().front().payload, reinterpret_cast<void*>(1));

    // The login load's log request goes to the floating list only.
    GLogsParam floating;
    // The first request left this tag at its default and reached the main list. With 7010 the main
    // list keeps its six entries, the floating list gains one, and no record is posted. The time
    // "x" is no date, yet the entry is still taken.
    floating.purposeTag = 7010;
    EXPECT_TRUE(run(5015, echoBody("", u32s({1}) + logRecord("1", "", "x")), &floating));
    EXPECT_EQ(pool()->getFloatLogVec().size(), 1u);
    EXPECT_EQ(pool()->getLogVec().size(), 6u);
    EXPECT_EQ(records().size(), 1u);
    // Another purpose applies nothing.
    floating.purposeTag = 3;
    EXPECT_TRUE(run(5015, echoBody("", u32s({0})), &floating));
    EXPECT_EQ(pool()->getFloatLogVec().size(), 1u);
}

TEST_F(LogReplies, NoticesAreKeptOncePerIdAndShortOnesCut) {
    TestSupport::CaptureStdout quiet;
    // The two lengths lie on either side of the cutting rule: the 200-byte text is reduced to its
    // first 128 bytes, while the 300-byte text is kept whole.
    const std::string shortText(200, 's'), longText(300, 'l');
    const std::string payload = u32s({0}) + notice(1, shortText) + notice(2, longText);
    GGetSysNotyParam request;
    request.firstFlag = true;
    bool success = false;
    // The five extra bytes are too few for a notice id, so the reply still counts as successful.
    EXPECT_TRUE(run(7002, replyBody(10000, payload + "12345"), &request, &success));
    EXPECT_TRUE(success);
    // Sends the same two ids again, now without request parameters. The list stays at two notices,
    // but a second record is posted.
    EXPECT_TRUE(run(7002, replyBody(10000, payload)));
    const std::vector<NOTICE>& notices = pool()->getNoticeVec();
    ASSERT_EQ(notices.size(), 2u);
    // The notice that came later in the reply, with the higher id, stands first in the list.
    EXPECT_EQ(notices[0].id, 2u);
    EXPECT_EQ(notices[0].content, longText);
    EXPECT_EQ(notices[1].content, std::string(128, 's'));
    EXPECT_EQ(notices[1].title, "title");
    EXPECT_EQ(notices[1].hour, 8);
    EXPECT_EQ(notices[1].minute, 30);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().front().act, kCmdGetSysNoty);
    EXPECT_EQ(records().front().status, 1);
    EXPECT_EQ(records().front().value, 1);

    // A notice cut short keeps the ones before it and posts a failed record.
    EXPECT_FALSE(run(7002, replyBody(10000, u32s({0}) + notice(5, "a") + notice(6, "b").substr(0, 30))));
    EXPECT_EQ(pool()->getNoticeVec().size(), 3u);
    EXPECT_EQ(records().back().status, 0);
}

TEST_F(LogReplies, LeaveMessagesFillTheListOnlyOnSuccess) {
    TestSupport::CaptureStdout quiet;
    pool()->getMyPersonalInfor()->userID = 5;
    pool()->getMyPersonalInfor()->account = "13700000000";
    // The farm shown is the user's own (both ids are 5), which selects the full name rule, with
    // address book and masking, for the authors.
    G_WinUserInput::getInstance()->mFarmerID = 5;
    GGetMsgParam request;
    request.b8 = true;
    // The payload leads with the total on the server (12) and then the number of messages in this
    // reply (3). "100%" ends in a bare percent sign, so only %s may be replaced and the line
    // cannot be passed on as a printf format.
    const std::string payload = u32s({12, 3}) + message(1, "hello", "%s says 100%", "Nick", "13812345678") +
                                message(2, "mine", "%s wrote", "", "13700000000") +
                                message(3, "anon", "from %s", "", "13812345678");
    EXPECT_TRUE(run(5010, echoBody("", payload), &request));
    std::vector<tag_LeaveMsgInfo*>& list = pool()->getLeaveMsgList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(pool()->getTotalNum(), 12u);
    EXPECT_EQ(list[0]->msgID, 1u);
    EXPECT_EQ(list[0]->value1, 2u);
    EXPECT_EQ(list[0]->value2, 2u);
    EXPECT_EQ(list[0]->value3, 5u);
    EXPECT_EQ(list[0]->authorName, "Nick");
    EXPECT_EQ(list[0]->text, "hello");
    EXPECT_EQ(list[0]->line, "Nick says 100%");
    EXPECT_EQ(list[0]->timeText, "2026-12-12 10:00:00");
    EXPECT_EQ(list[0]->authorAccount, "13812345678");
    EXPECT_EQ(list[1]->authorName, str_wo_Tip);
    EXPECT_EQ(list[2]->line, "from 138****5678");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().status, 10000);
    EXPECT_EQ(records().front().value, 1);
    EXPECT_EQ(records().front().payload, nullptr);

    // On another farm only "me" or the nickname names the author.
    G_WinUserInput::getInstance()->mFarmerID = 6;
    // The list is refilled rather than extended, so `list`, a reference into the pool, now shows
    // the new names. The anonymous author gets an empty name here instead of the masked number.
    EXPECT_TRUE(run(5010, echoBody("", payload), &request));
    EXPECT_EQ(list[0]->authorName, "Nick");
    EXPECT_EQ(list[1]->authorName, str_nickname_me);
    EXPECT_EQ(list[2]->authorName, "");

    // Another code keeps the list and still posts; so does a short reply.
    EXPECT_FALSE(run(5010, echoBody("", u32s({1, 1}), 10001)));
    EXPECT_EQ(pool()->getLeaveMsgList().size(), 3u);
    bool success = true;
    // The decoder returns true while success is false, which is why both are checked. The 5012
    // reply also posts under kCmdGetMsg, the same act as 5010, and does so even without request
    // parameters.
    EXPECT_TRUE(run(5012, echoBody("", u32s({0, 0}) + "x"), nullptr, &success));
    EXPECT_FALSE(success);
    ASSERT_EQ(records().size(), 4u);
    EXPECT_EQ(records().back().act, kCmdGetMsg);
}

TEST_F(LogReplies, EncouragementFillsOnlyTypeOneTemplates) {
    TestSupport::CaptureStdout quiet;
    pool()->putAddressBook("13912345678", "Booked", 1);
    const std::string key = phoneKeyOf("13912345678");
    // A type 1 template takes the address book name of its account, here "Booked". The account
    // "000" is not in the book, so the record's second text is used. The lone % in "5%" must
    // survive, and type 2 keeps its %s.
    EXPECT_TRUE(run(7009, replyBody(10000, userNotify(1, key, "Second", "hi %s!") +
                                              userNotify(1, "000", "Second", "hey %s 5%") +
                                              userNotify(2, key, "Second", "keep %s"))));
    // Copied into a vector so that the entries can be checked by index.
    std::vector<ENCOURAGE_INFO> got(pool()->getEncourageList().begin(), pool()->getEncourageList().end());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "hi Booked!");
    EXPECT_EQ(got[1].text, "hey Second 5%");
    EXPECT_EQ(got[2].text, "keep %s");
    EXPECT_EQ(got[0].account, key);
    EXPECT_EQ(got[0].secondText, "Second");
    EXPECT_EQ(got[0].id, 77u);
    EXPECT_EQ(records().back().act, kCmdGetUserNotify);
    // Bytes after the last whole record leave the list alone.
    EXPECT_TRUE(run(7009, replyBody(10000, userNotify(2, key, "S", "x") + "zz")));
    EXPECT_EQ(pool()->getEncourageList().size(), 3u);
}

TEST_F(LogReplies, PresentLinesBagAndThemes) {
    TestSupport::CaptureStdout quiet;
    // Puts a new item into the bag and returns the pointer so that its count can be read later.
    // The test never deletes the item itself.
    const auto bagItem = [](int id, int type, int count, const char* name) {
        BAGINFOR* item = new BAGINFOR;
        item->mGoodsID = id;
        item->mGoodsType = type;
        item->mCount = count;
        item->mName = name;
        CBag::getInstance()->putBagInfor(item);
        return item;
    };
    BAGINFOR* grass = bagItem(40006, 50, 5, "grass");
    bagItem(300, 10, 2, "bell");
    bagItem(301, 50, 1, "feed");
    bagItem(302, 51, 1, "cow");
    // Goods 900 exists only as a block of this theme, not in the bag, so presenting it exercises
    // the lookup that follows a miss in the bag.
    CBaseSceneTheme* theme = new CBaseSceneTheme;
    theme->mBlocks[1].mGoodsID = 900;
    theme->mBlocks[1].mText1 = "fence";
    CShop::getInstance()->putThemeInfor(theme);

    struct Case { unsigned goods; unsigned count; std::string line; int type; };
    // The measure word follows the item's type, except for 40006, which has a word of its own and
    // is reported as type 51 although the bag holds it as 50. Goods missing from the bag get the
    // line without a count and type 52. 901 is found nowhere, so its name stays empty.
    const Case cases[] = {
        {40006, 3, formatText(str_presnet_tip3, 3, str_present_cao_measure, "grass"), 51},
        {300, 2, formatText(str_presnet_tip3, 2, str_unit_tip, "bell"), 10},
        {301, 1, formatText(str_presnet_tip3, 1, str_present_shi_liao_measure, "feed"), 50},
        {302, 1, formatText(str_presnet_tip3, 1, str_use_ornament_buy_error_measure, "cow"), 51},
        {900, 1, formatText(str_presnet_tip4, "fence"), 52},
        {901, 1, formatText(str_presnet_tip4, ""), 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods);
        GPresentParam request;
        request.first = c.goods;
        request.second = c.count;
        EXPECT_TRUE(run(2027, replyBody(10000, ""), &request));
        ASSERT_FALSE(records().empty());
        EXPECT_EQ(records().back().act, kCmdPresent);
        auto* result = static_cast<PresentResult*>(records().back().payload);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->line, c.line);
        EXPECT_EQ(result->goodsType, c.type);
    }
    // 5 held minus 3 given leaves 2. This is the one bag item not given away whole, so it is also
    // the one still in the bag at the end.
    EXPECT_EQ(grass->mCount, 2);
    // Presenting a theme block empties its slot, marked by the goods id -1.
    EXPECT_EQ(theme->mBlocks[1].mGoodsID, -1);
    // Given away whole: the bag no longer holds them.
    EXPECT_EQ(CBag::getInstance()->getBagInfor(10, 300), nullptr);
    EXPECT_EQ(CBag::getInstance()->getList().size(), 1u);
}

TEST_F(LogReplies, RefusedPresentsCarryTheServersText) {
    TestSupport::CaptureStdout quiet;
    G_View dialog;
    G_TextView dialogText;
    // Hidden first, so that finding it visible at the end proves the reply opened it.
    dialog.setVisible(false);
    ScopedViews views{{6051, &dialog}, {6052, &dialogText}};
    GPresentParam request;
    request.first = 40006;
    request.second = 1;
    // A refusal still posts a record: the reply code becomes its status, the server's text is
    // carried along, and the result line stays empty.
    EXPECT_FALSE(run(2027, replyBody(10001, "no such friend"), &request));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front().status, 10001);
    auto* result = static_cast<PresentResult*>(records().front().payload);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->serverText, "no such friend");
    EXPECT_EQ(result->line, "");
    // 10095 shows the text at once and posts nothing.
    EXPECT_FALSE(run(2027, replyBody(10095, "limit"), &request));
    EXPECT_EQ(records().size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogText.getText(), "limit");
}

TEST_F(LogReplies, ALanguageTextWithOtherConversionsFallsBackToItsDefault) {
    TestSupport::CaptureStdout quiet;
    const char* held = str_presnet_tip3;
    // Worked out before the loop replaces the global text, since this is the line that the
    // unusable texts must fall back to.
    const std::string expected = formatText(held, 2, str_unit_tip, "bell");
    BAGINFOR* item = new BAGINFOR;
    item->mGoodsID = 300;
    item->mGoodsType = 10;
    // Each of the four rounds gives away 2, taking the count from 9 down to 1. The item stays in
    // the bag throughout, so its name and type can be found every time.
    item->mCount = 9;
    item->mName = "bell";
    CBag::getInstance()->putBagInfor(item);
    GPresentParam request;
    request.first = 300;
    request.second = 2;
    // The arguments are a number and two strings, so a text has to ask for %d, %s, %s in that
    // order. The first three have a wrong type, too few conversions and one too many. The last has
    // the right ones with other words between them and is used as given.
    for (const char* text : {"%s%s%s", "%d%s", "%d%s%s%n", "gave %d %s of %s"}) {
        SCOPED_TRACE(text);
        str_presnet_tip3 = text;
        EXPECT_TRUE(run(2027, replyBody(10000, ""), &request));
        const std::string line = static_cast<PresentResult*>(records().back().payload)->line;
        EXPECT_EQ(line, std::string(text) == "gave %d %s of %s" ? formatText(text, 2, str_unit_tip, "bell") : expected);
    }
    // The text is a global shared with the other tests. The loop uses only non-fatal checks, so a
    // mismatch there does not skip this restore.
    str_presnet_tip3 = held;
}

// Logs and messages asked of a loopback game server reach the pool and the
// interface with the flags of their requests.
TEST_F(LogReplies, LoopbackServerRepliesReachThePool) {
    TestSupport::CaptureStdout quiet;
    const std::string logs = u32s({2}) + logRecord("13812345678", "", "2026-12-11 09:08:07 6") +
                             logRecord("13812345679", "Nick", "2026-12-11 09:08:08 6");
    const std::string messages = u32s({4, 1}) + message(9, "hello", "%s: hi", "Nick", "13812345678");
    // The responder captures the two payloads by reference, so they are declared before the server
    // and outlive it. Commands other than these two get an empty payload.
    TestSupport::GameTestServer server(
        TestSupport::GameTestServer::payloadResponder([&](const TestSupport::GameRequest& r) {
            return r.command == kCmdGetLogInfo ? logs : r.command == kCmdGetMsg ? messages : std::string();
        }));
    GFarmProtocol* protocol = TestSupport::freshProtocolFor(server.port(), 9);
    ASSERT_NE(protocol, nullptr);
    // Farmer and user are both 9, so the messages are named by the rule for one's own farm.
    G_WinUserInput::getInstance()->mFarmerID = 9;
    pool()->getMyPersonalInfor()->userID = 9;

    // The pool is checked right after the call, so the request has to be sent, answered and
    // applied before it returns.
    EXPECT_TRUE(protocol->getLogInfo(9, 0, "2026-12-11 00:00:00", 10, true, true));
    ASSERT_EQ(pool()->getLogVec().size(), 2u);
    EXPECT_EQ(pool()->getLogVec()[0].displayName, "138****5678");
    EXPECT_EQ(pool()->getLogVec()[1].displayName, "Nick");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().back().act, kCmdGetLogInfo);
    EXPECT_EQ(records().back().payload, reinterpret_cast<void*>(1));

    EXPECT_TRUE(protocol->getMsg(9, 1, 0, 10, 0, true, false, true, true));
    ASSERT_EQ(pool()->getLeaveMsgList().size(), 1u);
    EXPECT_EQ(pool()->getLeaveMsgList()[0]->line, "Nick: hi");
    EXPECT_EQ(pool()->getTotalNum(), 4u);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back().act, kCmdGetMsg);
    EXPECT_EQ(records().back().value, 1);
    EXPECT_EQ(records().back().payload, reinterpret_cast<void*>(1));
    // Ends the client while the loopback server is still running, and leaves no protocol bound to
    // this port for later tests.
    GFarmProtocol::destroyInstance();
}
