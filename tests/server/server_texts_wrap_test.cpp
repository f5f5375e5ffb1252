// Every text the server sends for the game to show as it is, and the farm
// log lines the game makes of the names it sends, wrapped by the game's own
// text view at the width of the view that shows it: no line may start with
// closing punctuation, as Chinese text never does. The texts are asked of
// the service in this process, after its clock let the friends act.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/game/config_records.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/log_notice.h"
#include "client/game/personal_infor_pool.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/log_message_results.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "client/net/trade_replies.h"
#include "client/ui/farm_ui.h"
#include "client/ui/hud/small_panels.h"
#include "client/ui/personal/notice_list.h"
#include "client/ui/social/encourage_panel.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/trade/ornament_shop.h"
#include "client/ui/trade/purchase_panels.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/widget/text_view.h"
#include "platform/text/gbk_text.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace DemoCatalog;
using DevServer::World;
using ServerTest::RawClient;

// Punctuation that closes: a line never starts with it.
const char* const kClosing[] = {"，", "。", "、", "；", "：", "！", "？", "）", "》", "」", "』", "】",
                                "…", "～", ",", ".", ";", ":", "!", "?", ")"};

// A text and the view that shows it; the notices tab shows each notice in a
// row of its own grid, not in a registered view.
struct Shown {
    std::string what;
    int view;  // kNoticeRow for the notice row
    std::string text;  // UTF-8
};
constexpr int kNoticeRow = -1;

class ServerTextsWrap : public TestSupport::UiFixture, protected ServerTest::InProcessService {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        std::string error;
        ASSERT_TRUE(openWorld(&error)) << error;
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                     FarmUIBuilders::magicBoxToast, FarmUIBuilders::encourage, FarmUIBuilders::personalInfo,
                     FarmUIBuilders::signal, FarmUIBuilders::buyHerbage, FarmUIBuilders::buySiLiao,
                     FarmUIBuilders::buyOrnament, FarmUIBuilders::floatLog});
    }

    // The reply to `param` decoded by the command's reply class; null when
    // refused or not decodable.
    template <typename Result>
    std::unique_ptr<Result> ask(RawClient& client, uint32_t command, Korrin::IParam& param) {
        const ServerTest::RawReply reply = answer(client, param);
        EXPECT_EQ(reply.errorCode, kStatusSuccess) << lines.back();
        Korrin::IFarmResult* result = nullptr;
        const bool ok = RawClient::decodes(command, reply, &result);
        std::unique_ptr<Korrin::IFarmResult> kept(result);
        if (!ok || reply.errorCode != kStatusSuccess) return nullptr;
        return std::unique_ptr<Result>(dynamic_cast<Result*>(kept.release()));
    }

    // The lines the game's view splits `gbk` into.
    std::vector<std::string> linesOf(int id, const std::string& gbk) {
        if (id != kNoticeRow) {
            auto* text = dynamic_cast<Korrin::G_TextView*>(view(id));
            if (!text) return {};
            text->setText(gbk);
            return text->getLines();
        }
        std::vector<NOTICE>& notices = CPersonalInforPool::getInstance()->getNoticeVec();
        notices.clear();
        NOTICE notice;
        notice.title = "t";
        notice.content = gbk;
        notices.push_back(notice);
        NoticeAdapter adapter(gui, farm, 0);
        std::unique_ptr<Korrin::G_View> row(adapter.getView(0, nullptr, nullptr));
        auto* text = row ? dynamic_cast<Korrin::G_TextView*>(row->getViewById(2)) : nullptr;
        std::vector<std::string> split = text ? text->getLines() : std::vector<std::string>{};
        notices.clear();
        return split;
    }

    // Every text the server sends to be shown as it is, after the friends
    // acted on the played farms for a while.
    std::vector<Shown> serverTexts() {
        change([](World& world) {
            world.advance(World::kFriendActionSeconds * 10);
            world.setEncouragedLevel(kPlayerId, 0);
            world.changeHeld(kPlayerId, DevServer::Place::Bag, kPresentGoods, 1);
            // An animal in its growth, which no hurry can take.
            DevServer::Animal young = *world.animal(kPlayerId, 2);
            young.land = DevServer::kLandHoldsAnimal;
            young.total = World::kGrowSeconds;
            young.age = DevServer::ageForStage(1, World::kGrowSeconds);
            world.saveAnimal(kPlayerId, young);
        });
        RawClient me = as(kPlayerId);
        std::vector<Shown> shown;
        Korrin::GGetSysNotyParam notices;
        notices.third = 1;
        notices.fourth = 48;
        if (auto reply = ask<Korrin::GGetSysNotyResult>(me, kCmdGetSysNoty, notices))
            for (const auto& n : reply->notices) shown.push_back({"notice", kNoticeRow, n->content});
        // Each board read by its owner: only the owner and friends read one,
        // and 10007 is the demo account's other game-data set, no friend.
        for (uint64_t farm : {kPlayerId, kSecondPlayerId, uint64_t{10003}, uint64_t{10007}}) {
            RawClient owner = as(farm);
            Korrin::GGetMsgParam messages;
            messages.a1 = farm;
            messages.a2 = 1;
            messages.a4 = 1;
            messages.a5 = 60;
            if (auto reply = ask<Korrin::GGetMsgResult>(owner, kCmdGetMsg, messages))
                for (const auto& m : reply->messages) shown.push_back({"leave message", kDetailTextId, m->text});
        }
        Korrin::GGetUserNotifyInfoParam encouragement;
        encouragement.first = kPlayerId;
        if (auto reply = ask<Korrin::GGetUserNotifyResult>(me, kCmdGetUserNotify, encouragement)) {
            EXPECT_FALSE(reply->notices.empty());
            for (const auto& n : reply->notices) {
                // The game fills the name of the first kind in; it may have none.
                for (const std::string name : {"", "小农夫"}) {
                    std::string text = n->text;
                    const std::size_t at = text.find("%s");
                    if (at != std::string::npos) text.replace(at, 2, name);
                    shown.push_back({"encouragement", kEncourageTextId, text});
                }
            }
        }
        for (uint32_t box : {kMagicBoxGoods, kPresentGoods}) {
            Korrin::GSplitPresentParam open;
            open.value = box;
            if (auto reply = ask<Korrin::GSplitPresentResult>(me, kCmdSplitPresent, open))
                shown.push_back({"opened box", kMagicBoxTextId, reply->text});
        }
        for (int i = 0; i < 2; ++i) {
            Korrin::GReceivePresentParam receive;
            if (auto reply = ask<Korrin::GReceivePresentResult>(me, kCmdReceivePresent, receive))
                shown.push_back({"received presents", kPrizeTextId, "    " + reply->text});
        }
        Korrin::GAccoucheParam hurry;
        hurry.ownerId = kPlayerId;
        hurry.animalId = 2;
        Korrin::IFarmResult* refused = nullptr;
        RawClient::decodes(kCmdAccouche, answer(me, hurry), &refused);
        std::unique_ptr<Korrin::IFarmResult> keptRefusal(refused);
        if (refused && refused->ErrorCode == kStatusServerText)
            shown.push_back({"refusal", kMessageTextId, refused->errorText});
        for (const auto& list : {std::make_pair(uint32_t{kGoodsHerbage}, kBuyHerbageIds.description),
                                 std::make_pair(uint32_t{kGoodsProps}, kBuyFeedIds.description)}) {
            Korrin::GProductDetailsParam details;
            details.value = list.first;
            if (auto reply = ask<Korrin::GProductDetailsResult>(me, kCmdProductDetails, details))
                for (const auto& r : reply->records) shown.push_back({"goods description", list.second, r->description});
        }
        Korrin::GGetThemeParam themes;
        if (auto reply = ask<Korrin::GGetThemeResult>(me, kCmdGetTheme, themes))
            for (const auto& t : reply->items)
                for (const Korrin::THEME_PART& part : t->parts)
                    shown.push_back({"theme ornament", kBuyOrnamentDescriptionId, part.textA});
        for (uint64_t farm : {kPlayerId, kSecondPlayerId})
            for (const std::string& line : floatingLogLines(me, farm))
                shown.push_back({"farm log line", kFloatLogTextId, line});
        return shown;
    }

    // The farm log lines that float over `farm`: the game's stamp and
    // sentence around the actor's name and the goods the server names, each
    // product with the unit the demo's configuration gives the game (UTF-8).
    std::vector<std::string> floatingLogLines(RawClient& client, uint64_t farm) {
        CGoodsConfigPool* goods = CGoodsConfigPool::getInstance();
        for (const FileWriters::IniStorageIcon& i : DemoWorld::config("127.0.0.1", 80).storageIcons) {
            if (goods->getStorageIconInfor(i.goodsType, i.goodsId)) continue;
            auto* icon = new Storage_Icon_INFOR();
            icon->goodsType = i.goodsType;
            icon->goodsID = i.goodsId;
            std::memcpy(icon->unread1, i.unit.data(), std::min(i.unit.size(), sizeof icon->unread1 - 1));
            goods->putStorageIconInfor(icon);
        }
        CPersonalInforPool* pool = CPersonalInforPool::getInstance();
        pool->getLogVec().clear();
        Korrin::GLogsParam param;
        param.ownerId = farm;
        param.first = 31;
        param.count = 48;
        Korrin::IFarmResult* result = nullptr;
        EXPECT_TRUE(RawClient::decodes(kCmdGetLogInfo, answer(client, param), &result));
        std::unique_ptr<Korrin::IFarmResult> kept(result);
        if (result) result->handle(&param);
        std::vector<std::string> lines;
        for (const LOG_MSG& log : pool->getLogVec()) {
            char time[CPersonalInforPool::kLogTextCapacity] = {};
            char action[CPersonalInforPool::kLogTextCapacity] = {};
            pool->decodeLogTimeContext(time, log);
            pool->decodeLogActionContext(action, log);
            std::string utf8;
            EXPECT_TRUE(Platform::gbkToUtf8Text(std::string(time) + log.displayName + action, utf8));
            lines.push_back(utf8);
        }
        pool->getLogVec().clear();
        delete NetToGameInterface::existingInstance();
        return lines;
    }
};

// The closing marks in GBK, as the views hold text.
std::vector<std::string> closingMarks() {
    std::vector<std::string> closing;
    for (const char* mark : kClosing) {
        std::string gbk;
        EXPECT_TRUE(Platform::utf8ToGbkText(mark, gbk)) << mark;
        closing.push_back(gbk);
    }
    return closing;
}

// Fails for each line after the first that starts with a closing mark.
void expectNoLineStartsClosed(const std::vector<std::string>& split) {
    static const std::vector<std::string> closing = closingMarks();
    for (std::size_t i = 1; i < split.size(); ++i)
        for (const std::string& mark : closing)
            EXPECT_NE(split[i].compare(0, mark.size(), mark), 0) << "line " << i + 1 << " starts with a closing mark";
}

TEST_F(ServerTextsWrap, NoLineOfAServerTextStartsWithClosingPunctuation) {
    TestSupport::CaptureStdout quiet;
    const std::vector<Shown> texts = serverTexts();
    int wrapped = 0;
    for (const char* what : {"notice", "leave message", "encouragement", "opened box", "received presents",
                             "refusal", "goods description", "theme ornament", "farm log line"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const Shown& s) { return s.what == what; }))
            << "no " << what << " was sent";
    for (const Shown& s : texts) {
        SCOPED_TRACE(s.what + ": " + s.text);
        std::string gbk;
        ASSERT_TRUE(Platform::utf8ToGbkText(s.text, gbk));
        const std::vector<std::string> split = linesOf(s.view, gbk);
        ASSERT_FALSE(split.empty()) << "the view shows it";
        wrapped += split.size() > 1 ? 1 : 0;
        expectNoLineStartsClosed(split);
    }
    EXPECT_GT(wrapped, 0) << "some texts are long enough to wrap";
    quiet.finish();
}

}  // namespace
