// The scene-theme (6004) and level-experience (7001) replies: what each
// accepts, where a broken list leaves the success flag unset while decode
// still answers true, and what their appliers do with the shop's themes, the
// theme tab a pending request opens and the saved experience table.
#include "client/net/farm_scene_replies.h"

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_file.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_interface.h"
#include "protocol/byte_writer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/view_group.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_fixtures.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Korrin;
using namespace TestSupport;

namespace {

// Holds only what the result object cannot show afterwards: decode's return value and the text it
// printed. The decoded fields are read from the result itself.
struct Decoded {
    bool returned;
    std::string log;
};

// Wraps the payload as a reply with status 10000 and runs decode on it with stdout captured. The
// caller owns the result, so it can inspect its fields or call handle on it afterwards.
Decoded decodeBody(IFarmResult& result, const std::string& payload) {
    const std::string body = replyBody(10000, payload);
    // decode gets its own writable copy, and the length passed to it leaves out the one spare
    // byte.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[body.size() + 1]);
    std::memcpy(copy.get(), body.data(), body.size());
    CaptureStdout capture;
    const bool returned = result.decode(copy.get(), static_cast<uint32_t>(body.size()));
    return {returned, capture.finish()};
}

// Strings travel as a big-endian 32-bit length followed by the characters, so "t2" takes 4 + 2
// bytes. The cut position computed further down relies on this.
void text(ByteWriter& w, const std::string& s) {
    w.u32be(static_cast<uint32_t>(s.size()));
    w.string(s);
}

// One theme: its parts carry goods ids goods, goods + 1, goods + 2.
std::string theme(const std::string& name, uint32_t goods) {
    ByteWriter w;
    text(w, name);
    // Each number is offset by the part index, so a field read from the wrong part or place shows
    // up as a wrong value. Part 2, for example, carries 13, 23, 3.5, goods + 2, 72 and 92.
    for (uint32_t part = 0; part < 3; ++part) {
        text(w, "a" + std::to_string(part));
        text(w, "b" + std::to_string(part));
        w.u32be(11 + part);
        w.u32be(21 + part);
        w.f32le(1.5f + static_cast<float>(part));
        w.u32be(goods + part);
        w.u32be(70 + part);  // environment id or model id
        // The last part sends all bits set, which the applier test expects back as a used state of
        // -1.
        w.u32be(part == 2 ? 0xFFFFFFFFu : part);
        const std::string shortText = fixedField("short" + std::to_string(part), 19);
        w.string(shortText);
        w.u32be(90 + part);
    }
    return w.take();
}


// Builds the rate followed by rows of 12 bytes: grade i, experience i * 100 and a constant 7. No
// row count is sent, so extra bytes that do not fill a row are what makes a payload malformed.
std::string expRows(float rate, int rows, std::size_t extra) {
    ByteWriter w;
    w.f32le(rate);
    for (int i = 1; i <= rows; ++i) {
        w.u32be(static_cast<uint32_t>(i));
        w.u32be(static_cast<uint32_t>(i * 100));
        w.u32be(7);
    }
    return w.take() + std::string(extra, 'x');
}

}  // namespace

TEST(ShopTableReplies, ThemeListsWholeBrokenAndShort) {
    const std::string two = u32s({2}) + theme("t1", 60010) + theme("t2", 60020);
    {
        GGetThemeResult result;
        const Decoded d = decodeBody(result, two);
        EXPECT_TRUE(d.returned);
        EXPECT_TRUE(result.success);
        ASSERT_EQ(result.items.size(), 2u);
        const THEME_ITEM& second = *result.items[1];
        EXPECT_EQ(second.name, "t2");
        EXPECT_EQ(second.parts[1].textA, "a1");
        EXPECT_EQ(second.parts[1].textB, "b1");
        EXPECT_EQ(second.parts[2].value1, 13u);
        EXPECT_EQ(second.parts[2].value2, 23u);
        EXPECT_FLOAT_EQ(second.parts[2].value3, 3.5f);
        EXPECT_EQ(second.parts[2].goodsID, 60022u);
        EXPECT_EQ(second.parts[2].itemValue, 72u);
        EXPECT_STREQ(second.parts[2].shortText, "short2");
        EXPECT_EQ(second.parts[2].last, 92u);
    }
    {
        GGetThemeResult result;
        // With a count of zero the bytes after it do not matter: the reply still succeeds, unlike
        // an experience reply with left-over bytes.
        EXPECT_TRUE(decodeBody(result, u32s({0}) + "junk").returned);
        EXPECT_TRUE(result.success);
        EXPECT_TRUE(result.items.empty());
    }
    {
        GGetThemeResult result;
        // Two bytes cannot hold the four-byte count, and here decode itself answers false.
        EXPECT_FALSE(decodeBody(result, "ab").returned);
        EXPECT_FALSE(result.success);
    }
    // Cut inside the second theme's second part, in its text b: decode still
    // answers true, the first theme stays, and the check logs its mark "3".
    const std::size_t firstLength = 4 + theme("t1", 60010).size();
    ByteWriter prefix;
    text(prefix, "t2");
    // Despite its name this holds all three parts of the second theme, without the theme's name.
    // The parts are equally long because their texts differ only in one digit, so a third of it is
    // one part.
    const std::string partOne = theme("t2", 60020).substr(prefix.size());
    const std::size_t partLength = partOne.size() / 3;
    // Skips the first theme, the second's name and its first part, then text a (4 + 2) and the
    // length of text b (4), and keeps one of that text's two characters.
    const std::size_t cut = firstLength + prefix.size() + partLength + 4 + 2 + 4 + 1;
    {
        GGetThemeResult result;
        const Decoded d = decodeBody(result, two.substr(0, cut));
        EXPECT_TRUE(d.returned);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.items.size(), 1u);
        const std::string mark = "\nGetThemeRes: 3\n\n";
        // Guards the subtraction below, which would wrap around if the log were shorter than the
        // mark. Only the end of the log is compared, so earlier output is allowed.
        ASSERT_GE(d.log.size(), mark.size());
        EXPECT_EQ(d.log.substr(d.log.size() - mark.size()), mark) << d.log;
    }
    // Every cut inside the list answers true without success.
    for (std::size_t c = 4; c < two.size(); ++c) {
        GGetThemeResult result;
        const Decoded d = decodeBody(result, two.substr(0, c));
        EXPECT_TRUE(d.returned) << c;
        EXPECT_FALSE(result.success) << c;
    }
}

TEST(ShopTableReplies, ExperienceRowsAndLeftOverBytes) {
    // A row count of 2 beside a false success means the whole rows stay in the result even when a
    // byte is left over. Three bytes are too few for the four-byte rate, so that case fails in
    // decode.
    const struct {
        const char* name;
        std::string payload;
        bool returned;
        bool success;
        std::size_t rows;
    } cases[] = {
        {"two rows", expRows(2.0f, 2, 0), true, true, 2},
        {"one byte over", expRows(2.0f, 2, 1), true, false, 2},
        {"rate only", expRows(2.0f, 0, 0), true, true, 0},
        {"no rate", std::string(3, '\0'), false, false, 0},
    };
    for (const auto& c : cases) {
        GExpLevelResult result;
        EXPECT_EQ(decodeBody(result, c.payload).returned, c.returned) << c.name;
        EXPECT_EQ(result.success, c.success) << c.name;
        EXPECT_EQ(result.levels.size(), c.rows) << c.name;
        if (c.rows == 2) {
            EXPECT_FLOAT_EQ(result.rate, 2.0f);
            EXPECT_EQ(result.levels.back().grade, 2u);
            EXPECT_EQ(result.levels.back().experience, 200u);
            EXPECT_EQ(result.levels.back().third, 7u);
        }
    }
}

namespace {

// Runs the appliers against the shared game data singletons from inside a temporary directory, so
// the experience table's relative file name resolves there. Because the singletons outlive a test,
// SetUp and TearDown both clear the themes, and TearDown also resets the loading flag, goods and
// posted records.
class ShopTableAppliers : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        inside.reset(new ScopedWorkingDir(dir.path()));
        game = CGameDataOcean::getInstance();
        game->getShop()->releaseTheme();
        GoodsOrnament* goods = new GoodsOrnament();
        // 60011 is the second part of a theme built with goods 60010. The other parts have no
        // ornament registered, so they show what happens without pictures.
        goods->goodsID = 60011;
        std::strcpy(goods->picDir, "ornament/");
        std::strcpy(goods->picFile, "fence.png");
        game->getGoodsConfigPool()->putGoodsOrnament(goods);
    }
    void TearDown() override {
        game->getShop()->releaseTheme();
        game->getShop()->mThemeLoading = 0;
        game->getGoodsConfigPool()->releaseGoodsOrnament();
        G_WinUserInput::getInstance()->mNetRetInfos.clear();
        delete NetToGameInterface::existingInstance();
        {
            CaptureStdout quiet;
            delete G_GUIManager::existingInstance();
        }
        inside.reset();
        GuiFixture::TearDown();
    }
    // Requires decode to answer true even for a broken list, so that handle is reached and has to
    // decide by the success flag.
    void applyThemes(const std::string& payload) {
        GGetThemeResult result;
        ASSERT_TRUE(decodeBody(result, payload).returned);
        CaptureStdout quiet;
        result.handle(nullptr);
    }

    // Declared before the working-directory guard, so the guard is destroyed first.
    TempDir dir;
    std::unique_ptr<ScopedWorkingDir> inside;
    CGameDataOcean* game = nullptr;
};

}  // namespace

TEST_F(ShopTableAppliers, ThemesReplaceTheShopListAndOpenThePendingTab) {
    CShop* shop = game->getShop();
    // This theme must be gone after the reply: the list is expected to hold 2 entries, not 3.
    shop->putThemeInfor(new CBaseSceneTheme);
    // A tab for each opener; the bag's is asked for.
    Journal journal;
    RecordingListener bagListener("bag", &journal), shopListener("shop", &journal);
    G_View* bagTab = new G_View;
    G_View* shopTab = new G_View;
    root->addView(bagTab, nullptr);
    root->addView(shopTab, nullptr);
    bagTab->addMouseListener(&bagListener);
    shopTab->addMouseListener(&shopListener);
    G_GUIManager::getInstance()->registerView(5113, bagTab);
    G_GUIManager::getInstance()->registerView(2018, shopTab);
    // These two values make up the pending request: loading is on, and type 1 selects the view
    // registered as 5113 rather than 2018.
    shop->mThemeLoading = 1;
    shop->mThemeType = 1;

    applyThemes(u32s({2}) + theme("t1", 60010) + theme("t2", 60020));
    ASSERT_EQ(shop->getThemeList().size(), 2u);
    CBaseSceneTheme* first = shop->getThemeList().front();
    EXPECT_EQ(first->mName, "t1");
    // Wire part 2 is theme type 2, whose goods id has pictures.
    SceneThemeItem* type2 = first->blockOfType(2);
    // Type 2 is the part with index 1, hence 60010 + 1, 70 + 1, 11 + 1, 1.5 + 1 and 90 + 1.
    EXPECT_EQ(type2->mGoodsID, 60011);
    EXPECT_EQ(type2->mPicDir, "ornament/");
    EXPECT_EQ(type2->mPicFile, "fence.png");
    EXPECT_EQ(type2->mText1, "a1");
    EXPECT_EQ(type2->mValue, 71);
    EXPECT_EQ(type2->mReplyValue1, 12);
    EXPECT_FLOAT_EQ(type2->mReplyValue3, 2.5f);
    EXPECT_STREQ(type2->mShortText, "short1");
    EXPECT_EQ(type2->mLastValue, 91);
    EXPECT_TRUE(first->blockOfType(1)->mPicDir.empty());
    EXPECT_EQ(first->blockOfType(3)->mUsedState, -1);
    // The applier clears the request, which is why the next reply opens no tab.
    EXPECT_EQ(shop->mThemeLoading, 0);
    // The journal is read only after the event manager has run, since the click reaches the
    // listener through it.
    events->processEvent();
    ASSERT_EQ(journal.size(), 1u);
    // Finding the text at position 0 makes this a prefix test; the rest of the entry is left open.
    EXPECT_EQ(journal[0].rfind("bag clicked", 0), 0u) << journal[0];

    // No request pending: the list changes, nothing opens.
    journal.clear();
    applyThemes(u32s({1}) + theme("t3", 60030));
    ASSERT_EQ(shop->getThemeList().size(), 1u);
    EXPECT_EQ(shop->getThemeList().front()->mName, "t3");
    events->processEvent();
    EXPECT_TRUE(journal.empty());

    // A broken list leaves the shop's themes alone.
    applyThemes(u32s({2}) + theme("t4", 60040));
    ASSERT_EQ(shop->getThemeList().size(), 1u);
    EXPECT_EQ(shop->getThemeList().front()->mName, "t3");
    // The listeners are locals, while the views stay until teardown, so they are detached before
    // they go out of scope.
    bagTab->removeMouseListener(&bagListener);
    shopTab->removeMouseListener(&shopListener);
}

TEST_F(ShopTableAppliers, ExperienceTableKeepsHeldGradesAndIsSaved) {
    LevelExpPool* table = game->getLevelExpPool();
    GRADE_EXP held;
    held.grade = 1;
    held.experience = 5;
    // The reply gives grade 1 an experience of 100, but the 5 already held must survive, while the
    // missing grade 3 is filled in with 300.
    table->putGradeExp(held);
    GExpLevelResult result;
    ASSERT_TRUE(decodeBody(result, expRows(1.0f, 3, 0)).returned);
    {
        CaptureStdout quiet;
        result.handle(nullptr);
    }
    EXPECT_EQ(table->getUpGradeExp(1), 5);
    EXPECT_EQ(table->getUpGradeExp(3), 300);
    std::string bytes;
    ASSERT_EQ(GameFile::readAll(".\\LevelExp.ini", bytes), GameFile::ReadResult::kRead);
    // Comparing with the table's own encoding shows that the saved file holds the merged table,
    // not just the rows of the reply.
    EXPECT_EQ(bytes, table->encode());
    // Counted before the second reply is handled, so exactly one successful record must come from
    // the first.
    int posted = 0;
    for (const NET_RET_INFO& info : G_WinUserInput::getInstance()->mNetRetInfos)
        posted += info.act == kCmdExpLevel && info.status == 10000;
    EXPECT_EQ(posted, 1);

    // Left-over bytes: reported, not applied.
    GExpLevelResult over;
    // Five bytes are less than a 12-byte row. Grade 4 would have received 400, so -1 shows that
    // none of its data reached the table.
    ASSERT_TRUE(decodeBody(over, expRows(1.0f, 4, 5)).returned);
    {
        CaptureStdout quiet;
        over.handle(nullptr);
    }
    EXPECT_EQ(table->getUpGradeExp(4), -1);
}
