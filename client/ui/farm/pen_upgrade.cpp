/*
 * Handles the clicks that lead to a bigger pen, with the farm owner's landSlots as the key to the
 * price. A click on the upgrade button releases the tools, checks price and money, writes the
 * price into the question and shows the dialog with tag 0. The dialog's OK acts only on that tag,
 * looks the price up again, takes it from the same owner record and sends the request. Nothing is
 * paid before that OK.
 */
#include "client/ui/farm/pen_upgrade.h"

#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/net/farm_protocol.h"
#include "client/game/user_input.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/ui_ids.h"
#include "engine/core/log.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

// The own farm's tools, released in this order.
constexpr int kOwnTools[] = {1004, 1006, 1007, 1008};

CGoodsConfigPool* goods() { return CGameDataOcean::getInstance()->getGoodsConfigPool(); }

}  // namespace

void CUpdateListenerDisable::mouseClicked(const G_MouseEvent&) {
    const PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    const int price = goods()->getUpdatePrice(mFarm->getPersonalInfor()->landSlots);
    const int level = goods()->getUpdateNeedGrade(me->landSlots);
    const std::string text = formatText(uiFormat(&str_not_enough_leave), level, price);
    showMessageToast(mFarm->getGUIManager(), text.c_str());
}

void CUpdateListener::mouseClicked(const G_MouseEvent&) {
    G_GUIManager* gui = mFarm->getGUIManager();
    // The button's own group has already set the tools' faces back to
    // normal by the time this runs, so the selected tool counts as pressed.
    const int selected = farmInput(mFarm)->mTool;
    // The two tests are joined by "or", so a tool that is both pressed and selected gets one
    // click, not two. This runs before the price checks, so the tools are released even when no
    // dialog opens.
    for (int id : kOwnTools) {
        G_View* tool = gui->getViewById(id);
        if (tool && (tool->getState() == VIEW_STATE_PRESSED || selected == id))
            G_EventManager::getInstance()->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, tool, 0, 0));
    }
    const PERSONALINFOR* owner = mFarm->getPersonalInfor();
    const int price = goods()->getUpdatePrice(owner->landSlots);
    // Must come before the money test, which a negative price would pass: with money 0 and price
    // -1, 0 < -1 is false and the dialog would open.
    if (price < 0) {
        logPrint("CUpdateListener", "no upgrade for a pen of %d", owner->landSlots);
        return;
    }
    // Money equal to the price is enough: 500 against 500 goes on to the dialog, 499 gets the
    // toast.
    if (static_cast<double>(owner->money) < static_cast<double>(price)) {
        const std::string text = formatText(uiFormat(&str_not_enough_money), price);
        showMessageToast(gui, text.c_str());
        return;
    }
    if (auto* question = dynamic_cast<G_TextView*>(gui->getViewById(kUpgradeQuestionId)))
        question->setText(formatText(uiFormat(&str_update_money), price));
    if (G_View* dialog = gui->getViewById(kUpgradeDialogId)) {
        dialog->setVisible(true);
        dialog->setTag(0);
    }
}

void Dialog2EnterListener::mouseClicked(const G_MouseEvent& e) {
    // The dialog is taken as the direct parent of the clicked view, so the OK button must not be
    // wrapped in a further group.
    G_View* dialog = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    if (dialog == nullptr || dialog->getTag() != 0) return;
    PERSONALINFOR* owner = mFarm->getPersonalInfor();
    const int price = goods()->getUpdatePrice(owner->landSlots);
    if (price >= 0) {
        owner->money -= price;
        if (auto* money = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kMoneyViewId))) money->setText(owner->money);
        GFarmProtocol::getInstance()->updateCrib(false);
    } else {
        logPrint("Dialog2EnterListener", "no upgrade for a pen of %d", owner->landSlots);
    }
    dialog->setVisible(false);
}
