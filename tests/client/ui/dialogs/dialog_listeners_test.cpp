// The dialogs' buttons clicked through the event manager: close and quit
// listeners, the choices a confirmation owns, and the confirmation tags
// that send nothing.
#include "client/ui/dialogs/dialog_listeners.h"

#include <gtest/gtest.h>

#include <string>

#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

class DialogListenersTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::dialogs});
    }
    // Shows the dialog and clicks its button of that caption.
    void clickButton(int dialogId, const char* caption) {
        G_View* dialog = view(dialogId);
        dialog->setVisible(true);
        frame();
        G_View* button = findByText(dialog, caption);
        ASSERT_NE(button, nullptr) << dialogId;
        click(button);
    }
};

TEST_F(DialogListenersTest, CancelDeletesOnlyTheChoiceTheDialogOwns) {
    // Tags 2 and 7 own their record, and 6047 always holds a present choice;
    // ASan reports a record freed twice or never, or one that was not owned.
    int notOwned[4] = {1, 2, 3, 4};
    const struct {
        int dialog, tag;
        bool owned;
    } cases[] = {{13, 7, true}, {13, 2, true}, {13, 0, false}, {13, 6, false}, {13, 9, false}, {6047, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.dialog << " tag " << c.tag);
        G_View* dialog = view(c.dialog);
        dialog->setTag(c.tag);
        void* record = notOwned;
        if (c.owned) record = c.tag == 2 ? static_cast<void*>(new BagItemChoice{51, 3}) : new PresentChoice{7, 1};
        dialog->setParam(record);
        clickButton(c.dialog, str_btn_cancel);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->getTag(), c.tag);
        EXPECT_EQ(dialog->getParam(), c.owned ? nullptr : record);
    }
}

TEST_F(DialogListenersTest, QuitOkEndsTheGameAndLeavesTheDialogOnScreen) {
    clickButton(5051, str_btn_ok);
    EXPECT_EQ(input->mGameRunCode, QuitGame);
    EXPECT_TRUE(view(5051)->isVisible());
}

TEST_F(DialogListenersTest, NoticeButtonsHideTheirDialog) {
    const struct {
        int dialog;
        const char* caption;
    } cases[] = {{5064, str_btn_ok}, {6051, str_btn_close}};
    for (const auto& c : cases) {
        clickButton(c.dialog, c.caption);
        EXPECT_FALSE(view(c.dialog)->isVisible()) << c.dialog;
        EXPECT_EQ(input->mGameRunCode, 0);
    }
}

// The confirmation's tags that send no request: the request word they set
// and the one log line they write, if any.
TEST_F(DialogListenersTest, ConfirmationTagsWithoutRequests) {
    const std::string wrong = "wrong in e.mSourceViewPtr->getParent()->getTag(): ";
    const struct {
        int tag;
        int requestWord;
        std::string log;
    } cases[] = {
        {0, 0, ""},
        {3, 0, wrong + " 3\n\n"},
        {4, 0, ""},
        {5, QuitGame, ""},
        {8, Relogin, ""},
        {12, 0, wrong + " 12\n\n"},
        {-1, 0, wrong + " -1\n\n"},
        {7, 0, "DialogEnterListener: tag 7 has no record\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag);
        input->mGameRunCode = 0;
        view(13)->setTag(c.tag);
        view(13)->setParam(nullptr);
        TestSupport::CaptureStdout out;
        clickButton(13, str_btn_ok);
        EXPECT_EQ(out.finish(), c.log);
        EXPECT_EQ(input->mGameRunCode, c.requestWord);
        EXPECT_FALSE(view(13)->isVisible());
    }
}

// Tag 2 looks its bag record up at the click: a prop, a record gone from the
// bag, an animal on a friend's farm and an ornament send nothing.
TEST_F(DialogListenersTest, BagItemTagsThatSendNothing) {
    CGameDataOcean* data = CGameDataOcean::getInstance();
    data->getPersonalInforPool()->getMyPersonalInfor()->userID = 1001;
    input->mFarmerID = 2002;  // a friend's farm
    for (int type : {50, 51, 52}) {
        auto* item = new BAGINFOR();
        item->mGoodsType = type;
        item->mGoodsID = 300 + type;
        data->getBags()->putBagInfor(item);
    }
    const struct {
        int type, id;
        std::string log;
    } cases[] = {
        {50, 350, ""},
        {51, 351, "is in friend farm: Operator error\n\n"},
        {52, 352, "shop list ornament not : suport\n\n"},
        {51, 999, "BagItemListener: goods 999 of type 51 is no longer in the bag\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.id);
        view(13)->setTag(BagItem);
        view(13)->setParam(new BagItemChoice{c.type, c.id});
        TestSupport::CaptureStdout out;
        clickButton(13, str_btn_ok);
        EXPECT_EQ(out.finish(), c.log);
        EXPECT_EQ(view(13)->getParam(), nullptr);  // the choice is freed
    }
}

}  // namespace
