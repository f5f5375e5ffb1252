// The finished-request dispatcher over the built dialogs and toasts:
// records are put on the user input's list as the reply side leaves them.
#include "client/ui/net_ui_control.h"

#include <gtest/gtest.h>

#include <string>

#include "client/game/data_ocean.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

constexpr int kUnknownAct = 2020;
const std::string kUnknownLog = "Unknow act Type:  = 2020\n\n";

class NetUIControlTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs});
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
    void TearDown() override {
        delete control;
        UiFixture::TearDown();
    }
    void post(int act, int status, void* payload = nullptr) {
        NET_RET_INFO record;
        record.act = act;
        record.status = status;
        record.payload = payload;
        input->mNetRetInfos.push_back(record);
    }
    // One walk, with what it logged.
    std::string walk() {
        TestSupport::CaptureStdout out;
        control->processRusult();
        frame();
        return out.finish();
    }
    std::string toastText() { return static_cast<G_TextView*>(view(17))->getText(); }
    bool toastShown() { return view(14)->isVisible(); }

    NetUIControl* control = nullptr;
};

TEST_F(NetUIControlTest, EmptyListDoesNothing) {
    EXPECT_EQ(walk(), "");
    EXPECT_FALSE(toastShown());
    EXPECT_FALSE(view(5051)->isVisible());
}

TEST_F(NetUIControlTest, ServerBusyToastsWithoutTheHandler) {
    startLoadingEffect(gui);
    post(kActNetworkError, kStatusServerOverloaded);
    EXPECT_EQ(walk(), "");
    EXPECT_EQ(toastText(), str_server_busy);
    EXPECT_TRUE(toastShown());
    EXPECT_TRUE(view(1199)->isVisible()) << "the network-error handler ran";
    EXPECT_TRUE(input->mNetRetInfos.empty());
}

TEST_F(NetUIControlTest, TransportFailuresToastAndStopTheLoadingEffect) {
    const struct {
        int act;
        const char* text;
    } cases[] = {{kActTimeout, str_network_timeout}, {kActNetworkError, str_network_error_in_connet}};
    auto* toast = static_cast<G_Toast*>(view(14));
    for (const auto& c : cases) {
        startLoadingEffect(gui);
        post(c.act, kStatusSuccess);
        walk();
        EXPECT_EQ(toastText(), c.text) << c.act;
        EXPECT_TRUE(toastShown());
        EXPECT_FALSE(view(1199)->isVisible()) << c.act;
        // Told once for the whole outage: long enough to be read.
        EXPECT_GE(toast->getDuration(), 3000) << c.act;
        // The next message has the toast's usual time again.
        showMessageToast(gui, "next");
        EXPECT_EQ(toast->getDuration(), kMessageToastMs) << c.act;
    }
}

TEST_F(NetUIControlTest, UnknownActsLogOnceAnd1013IsSilent) {
    post(kCmdFetchBucketInfo, kStatusSuccess);
    EXPECT_EQ(walk(), "");
    EXPECT_FALSE(toastShown());
    post(kUnknownAct, kStatusSuccess);
    post(kCmdFetchBucketInfo, kStatusSuccess);
    EXPECT_EQ(walk(), kUnknownLog);
    EXPECT_TRUE(input->mNetRetInfos.empty());
}

TEST_F(NetUIControlTest, SessionExpiredStopsTheWalkAndKeepsTheRestQueued) {
    post(kUnknownAct, kStatusSuccess);
    post(kActTimeout, kStatusSessionExpired);
    post(kActNetworkError, kStatusSuccess);
    // The record before the expired one is handled in the first walk only.
    for (const std::string& expected : {kUnknownLog, std::string()}) {
        EXPECT_EQ(walk(), expected);
        EXPECT_TRUE(view(5051)->isVisible());
        EXPECT_EQ(static_cast<G_TextView*>(view(5049))->getText(), str_relogin_error);
        ASSERT_EQ(input->mNetRetInfos.size(), 2u);
        EXPECT_EQ(input->mNetRetInfos.front().act, kActTimeout);
        EXPECT_EQ(input->mNetRetInfos.back().act, kActNetworkError);
        EXPECT_FALSE(toastShown()) << "a record behind the expired one was handled";
    }
}

TEST_F(NetUIControlTest, SessionExpiredReachesTheHandlerWhileTheSessionIsRenewed) {
    input->mSessionRefreshing = true;
    post(kActTimeout, kStatusSessionExpired);
    walk();
    EXPECT_FALSE(view(5051)->isVisible());
    EXPECT_EQ(toastText(), str_network_timeout);
    EXPECT_TRUE(input->mNetRetInfos.empty());
}

G_WinUserInput* sAppendTo = nullptr;

TEST_F(NetUIControlTest, RecordsAppendedByAHandlerAreHandledInTheSameWalk) {
    constexpr int kAppendingAct = 7777;
    sAppendTo = input;
    NetUIControl::setHandler(kAppendingAct, [](NetUIControl*, NET_RET_INFO*) {
        NET_RET_INFO later;
        later.act = kUnknownAct;
        later.status = kStatusSuccess;
        sAppendTo->mNetRetInfos.push_back(later);
    });
    post(kAppendingAct, kStatusSuccess);
    EXPECT_EQ(walk(), kUnknownLog);
    EXPECT_TRUE(input->mNetRetInfos.empty());
    NetUIControl::setHandler(kAppendingAct, nullptr);
}

// The shared failure toast: the server's own text (freed; ASan reports a
// leak otherwise), nothing for a missing text, else busy or network error.
TEST_F(NetUIControlTest, SharedFailureTextByStatus) {
    const struct {
        int status;
        const char* serverText;
        std::string shown;
    } cases[] = {
        {kStatusServerText, "server says no", "server says no"},
        {kStatusServerText, nullptr, ""},
        {kStatusServerBusy, nullptr, str_server_busy},
        {10034, nullptr, str_network_error},
        {1, nullptr, str_network_error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        static_cast<G_Toast*>(view(14))->cancel();
        static_cast<G_TextView*>(view(17))->setText("before");
        NET_RET_INFO record;
        record.act = kCmdCurePet;
        record.status = c.status;
        record.payload = c.serverText ? new std::string(c.serverText) : nullptr;
        control->showFailure(&record);
        EXPECT_EQ(record.payload, nullptr);
        EXPECT_EQ(toastShown(), !c.shown.empty());
        EXPECT_EQ(toastText(), c.shown.empty() ? std::string("before") : c.shown);
    }
}

}  // namespace

// The pen upgrade's heap pen kind is freed once its record is consumed,
// whether a handler ran, the busy toast replaced it, or the act has no
// handler yet; a handler that frees it itself leaves null behind. LeakSanitizer
// reports the int otherwise.
int sPenKindSeen = 0;

TEST_F(NetUIControlTest, PenUpgradeKindIsFreedWhenTheRecordIsConsumed) {
    auto postPen = [this](int status, int kind) {
        NET_RET_INFO record;
        record.act = G_WinUserInput::kActPenUpgrade;
        record.status = status;
        record.extra = new int(kind);
        input->mNetRetInfos.push_back(record);
    };
    postPen(kStatusSuccess, 20);
    postPen(kStatusServerOverloaded, 21);
    walk();
    EXPECT_TRUE(input->mNetRetInfos.empty());

    NetUIControl::setHandler(G_WinUserInput::kActPenUpgrade, [](NetUIControl*, NET_RET_INFO* record) {
        sPenKindSeen = *static_cast<int*>(record->extra);
    });
    postPen(kStatusSuccess, 21);
    walk();
    EXPECT_EQ(sPenKindSeen, 21);

    NetUIControl::setHandler(G_WinUserInput::kActPenUpgrade, [](NetUIControl*, NET_RET_INFO* record) {
        delete static_cast<int*>(record->extra);
        record->extra = nullptr;
    });
    postPen(kStatusSuccess, 20);
    // A null word (no new site placed) is fine too.
    NET_RET_INFO none;
    none.act = G_WinUserInput::kActPenUpgrade;
    none.status = kStatusSuccess;
    input->mNetRetInfos.push_back(none);
    walk();
    EXPECT_TRUE(input->mNetRetInfos.empty());
    NetUIControl::setHandler(G_WinUserInput::kActPenUpgrade, nullptr);
}

// An opened box's amount and text and a present's result go with their
// records, once consumed or when the records are dropped unhandled.
TEST_F(NetUIControlTest, BoxAndPresentWordsAreFreedWithTheirRecords) {
    const auto post = [this] {
        NET_RET_INFO box;
        box.act = G_WinUserInput::kActMagicBox;
        box.status = kStatusSuccess;
        box.payload = new int(4);
        box.extra = new std::string("text");
        input->mNetRetInfos.push_back(box);
        NET_RET_INFO present;
        present.act = PresentResult::kAct;
        present.status = kStatusSuccess;
        present.payload = new PresentResult;
        input->mNetRetInfos.push_back(present);
    };
    post();
    walk();
    EXPECT_TRUE(input->mNetRetInfos.empty());
    post();
    for (NET_RET_INFO& info : input->mNetRetInfos) G_WinUserInput::releaseOwnedWords(info);
    for (const NET_RET_INFO& info : input->mNetRetInfos) {
        EXPECT_EQ(info.payload, nullptr);
        EXPECT_EQ(info.extra, nullptr);
    }
    input->mNetRetInfos.clear();
}
