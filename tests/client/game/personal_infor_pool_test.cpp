/*
 * Checks the pools of personal data through their singletons: the player's own record, the shown
 * friend, rankings, invitations, Chinese text comparison and conversion to wide characters. The
 * fixture fetches the pool for each test and deletes both singletons afterwards, so records put by
 * one test cannot reach the next. Chinese literals are written in UTF-8 and go through gbk()
 * first, because the pool's texts are compared and sorted as GBK bytes.
 */
#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"

#include "platform/text/gbk_text.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <algorithm>

using TestSupport::CaptureStdout;

namespace {

// Uses EXPECT and not ASSERT, since gtest's fatal assertions need a function that returns void. A
// failed conversion is reported with its text and the test goes on.
std::string gbk(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(Platform::utf8ToGbkText(utf8, out)) << utf8;
    return out;
}

class PersonalPoolTest : public testing::Test {
protected:
    void TearDown() override {
        delete CPersonalInforPool::getInstance();
        delete StatuesPool::getInstance();
    }
    // gtest builds a new fixture object per test, so this runs after the previous TearDown and
    // does not hold a deleted pool.
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
};

}  // namespace

TEST_F(PersonalPoolTest, MyRecordStartsUnsetAndKeepsBalanceAndFlagsWhenSet) {
    PERSONALINFOR* mine = pool->getMyPersonalInfor();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->level, -1);
    EXPECT_EQ(mine->money, -1);
    EXPECT_EQ(mine->totalExp, -1);
    EXPECT_EQ(mine->userID, ~uint64_t(0));
    EXPECT_EQ(mine->hasBind, -1);

    // These four fields are filled beforehand, and the update carries a different balance (99) and
    // bind flag (5), so a plain copy of the whole record would show up below.
    mine->balance = 12.5f;
    mine->balanceText = "12.5";
    mine->hasBind = 1;
    mine->hasFillPwd = 0;
    PERSONALINFOR update;
    update.level = 7;
    update.money = 900;
    update.userID = 42;
    update.landSlots = 3;
    update.nickname = "nick";
    update.balance = 99.0f;
    update.hasBind = 5;
    pool->setMyPersonalInfor(&update);
    // The pointer fetched at the start is read again here, so the setter has to write into the
    // existing record and not replace it.
    EXPECT_EQ(mine->level, 7);
    EXPECT_EQ(mine->money, 900);
    EXPECT_EQ(mine->userID, 42u);
    EXPECT_EQ(mine->landSlots, 3);
    EXPECT_EQ(mine->nickname, "nick");
    EXPECT_FLOAT_EQ(mine->balance, 12.5f);
    EXPECT_EQ(mine->balanceText, "12.5");
    EXPECT_EQ(mine->hasBind, 1);
    EXPECT_EQ(mine->hasFillPwd, 0);
}

TEST_F(PersonalPoolTest, ShownFriendTakesTheStatueAndKeepsAnAccountNotGiven) {
    // The statue goes in before the friends that refer to it by ID 12, since its icon and
    // directory are expected in the friend's record.
    StatuesPool::getInstance()->put(new STATUE{12, "12.png", "./heads"});
    pool->putFriendInfor(5, 3, 100, 50, "13812345678", 12, "first");
    // An empty account keeps the number of the friend shown before, while an empty nickname does
    // overwrite "first".
    pool->putFriendInfor(6, 4, 200, 60, "", 12, "");
    PERSONALINFOR* shown = pool->getFriendPersonalInfor();
    EXPECT_EQ(shown->userID, 6u);
    EXPECT_EQ(shown->level, 4);
    EXPECT_EQ(shown->account, "13812345678");
    EXPECT_EQ(shown->nickname, "");
    EXPECT_EQ(shown->statueIcon, "12.png");
    EXPECT_EQ(shown->statueDir, "./heads");
    pool->putFriendInfor(7, 4, 200, 60, nullptr, 12, nullptr);
    EXPECT_EQ(shown->account, "13812345678");
}

TEST_F(PersonalPoolTest, RankingsByTypeAndTheirHeads) {
    // Two rows share type 3. The lookup gives the one put first (1), and a release drops just that
    // one, so 2 comes next.
    for (int value : {1, 2}) pool->putFriendSortHeadInfor(new FRINED_SORT_HEAD_INFOR{3, value, 0, 0});
    pool->putFriendSortHeadInfor(new FRINED_SORT_HEAD_INFOR{4, 9, 0, 0});
    EXPECT_EQ(pool->getFriendSortHeadInforByType(3)->value1, 1);
    pool->releaseFriendSortHeadInforByType(3);
    ASSERT_NE(pool->getFriendSortHeadInforByType(3), nullptr);
    EXPECT_EQ(pool->getFriendSortHeadInforByType(3)->value1, 2);
    EXPECT_EQ(pool->getFriendSortHeadInforByType(5), nullptr);

    pool->putFriendSortInfoByType(2, new FRIEND_SORT_INFOR());
    EXPECT_EQ(pool->getFriendMoneySortInfo().size(), 1u);
    EXPECT_EQ(&pool->getFriendSortInfoByType(6), &pool->getFriendnessSortInfo());
    // 0 and 7 lie just outside the types used here, -1 is negative. The row is on the stack, so a
    // pool that kept it would later free memory that was never allocated with new.
    for (int type : {0, 7, -1}) {
        FRIEND_SORT_INFOR row;
        pool->putFriendSortInfoByType(type, &row);  // refused: the caller keeps it
        pool->releaseFriendSortByType(type);
        EXPECT_TRUE(pool->getFriendSortInfoByType(type).empty()) << type;
    }
    pool->releaseFriendSortByType(2);
    EXPECT_TRUE(pool->getFriendMoneySortInfo().empty());
}

TEST_F(PersonalPoolTest, InvitationsEncouragementAndTexts) {
    pool->addInviteInfo({false, "k1", "a"});
    pool->addInviteInfo({false, "k2", "b"});
    // With two invitations the valid indexes are 0 and 1, so -1 and 2 are the nearest wrong ones
    // on either side.
    for (int index : {-1, 2}) pool->modifyIviteInfo(index, true);
    EXPECT_FALSE(pool->getVecInvite()[0].selected);
    EXPECT_FALSE(pool->getVecInvite()[1].selected);
    pool->modifyIviteInfo(1, true);
    EXPECT_TRUE(pool->getVecInvite()[1].selected);

    EXPECT_EQ(pool->getBtnTextByEncourageType(1), gbk("再次推荐"));
    EXPECT_EQ(pool->getBtnTextByEncourageType(2), gbk("推荐"));
    // The capture spans the unknown type and the null message, so finish() returns both error
    // lines in call order.
    CaptureStdout capture;
    EXPECT_EQ(pool->getBtnTextByEncourageType(3), "");
    pool->setStrMsg("kept");
    pool->setStrMsg(nullptr);
    EXPECT_EQ(pool->getStrMsg(), "kept");
    EXPECT_EQ(capture.finish(), "getBtnTextByEncourageType error: type = 3\n\nsetStrMsg: ==NULL\n\n");
}

TEST_F(PersonalPoolTest, ChineseComparisonIsAStrictWeakOrderingByPinyin) {
    std::vector<INVITE_INFO> invites;
    for (const char* name : {"张三", "李四", "王五", "阿明", "Bob", "bob", "波"}) invites.push_back({false, "", gbk(name)});
    // std::sort has undefined behaviour if the comparison is not a strict weak ordering, hence the
    // mix of Chinese and Latin names.
    std::sort(invites.begin(), invites.end(), CPersonalInforPool::ComparesCHSstrInviteInfo);
    std::vector<std::string> chinese;
    for (const INVITE_INFO& invite : invites) {
        // A first byte of 0x80 or more marks a Chinese name in GBK. The place of "Bob" and "bob"
        // is left unchecked.
        if (static_cast<unsigned char>(invite.name[0]) >= 0x80) chinese.push_back(invite.name);
    }
    // Pinyin order: a(阿), bo(波), li(李), wang(王), zhang(张).
    EXPECT_EQ(chinese, (std::vector<std::string>{gbk("阿明"), gbk("波"), gbk("李四"), gbk("王五"), gbk("张三")}));

    const std::string longText(300, 'a');
    struct Case {
        std::string a;
        std::string b;
    };
    // Equal under the collation (same text, full-width letter, texts too
    // long to compare): neither sorts after the other.
    for (const Case& c : {Case{gbk("李"), gbk("李")}, Case{"A", gbk("Ａ")}, Case{longText, ""}, Case{"", ""}}) {
        EXPECT_FALSE(CPersonalInforPool::ComparesCHSstr(c.a.c_str(), c.b.c_str()));
        EXPECT_FALSE(CPersonalInforPool::ComparesCHSstr(c.b.c_str(), c.a.c_str()));
    }
    // True means that the first text sorts after the second: zhang comes after li. The invitation
    // comparison above works the other way round and gives ascending order.
    EXPECT_TRUE(CPersonalInforPool::ComparesCHSstr(gbk("张").c_str(), gbk("李").c_str()));
    EXPECT_FALSE(CPersonalInforPool::ComparesCHSstr(gbk("李").c_str(), gbk("张").c_str()));
}

TEST_F(PersonalPoolTest, WideConversionNeedsRoomForTheTerminator) {
    char16_t out[3] = {u'x', u'x', u'x'};
    // "abc" needs three units plus the terminator, four in all, so it is refused and the buffer
    // keeps its 'x'.
    EXPECT_FALSE(CPersonalInforPool::MByteToWChar("abc", out, 3));
    EXPECT_EQ(out[0], u'x');
    // Three GBK bytes become two wide units, and with the terminator they fill the three places
    // exactly.
    EXPECT_TRUE(CPersonalInforPool::MByteToWChar(gbk("李a").c_str(), out, 3));
    EXPECT_EQ(out[0], u'\u674E');
    EXPECT_EQ(out[2], 0);
}
