/*
 * Handles clicks that end a dialog: hiding it, freeing the choice it carries, asking for the game
 * to quit, or sending a present. The view to hide is the clicked button's parent, the dialog given
 * at construction, or one looked up by id. Ownership runs through releaseHolderChoice, which the
 * cancel and present listeners and DialogEnterListener call, so that a choice made with new is
 * deleted once.
 */
#include "client/ui/dialogs/dialog_listeners.h"

#include <cstdlib>

#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/ui_ids.h"
#include "client/net/farm_protocol.h"
#include "engine/core/log.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

// A null farm and an interface that has no input yet both fall back to the singleton.
G_WinUserInput* farmInput(CFarmScriptInterface* farm) {
    auto* input = farm ? static_cast<G_WinUserInput*>(farm->getUserInput()) : nullptr;
    return input ? input : G_WinUserInput::getInstance();
}

void releaseHolderChoice(G_View* holder) {
    // 6047 carries a present choice whatever its tag (nothing sets its tag).
    const int tag = holder->getId() == kPresentInUseDialogId ? Present : holder->getTag();
    // The parameter is an untyped pointer, so the tag alone decides which type is deleted; tag and
    // parameter must be set to match.
    switch (tag) {
    case BagItem:
        delete static_cast<BagItemChoice*>(holder->getParam());
        break;
    case Present:
        delete static_cast<PresentChoice*>(holder->getParam());
        break;
    default:
        // Other tags may carry borrowed records, so their parameter is neither deleted nor
        // cleared.
        return;
    }
    // A second click then finds null and deletes nothing.
    holder->setParam(nullptr);
}

void DialogCancelListener::mouseClicked(const G_MouseEvent& e) {
    G_View* dialog = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    if (dialog == nullptr) return;
    dialog->setVisible(false);
    releaseHolderChoice(dialog);
}

void Dialog3EnterListener::mouseClicked(const G_MouseEvent&) { farmInput(mFarm)->mGameRunCode = QuitGame; }

void CloseParentListener::mouseClicked(const G_MouseEvent& e) {
    G_View* parent = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    if (parent) parent->setVisible(false);
}

EncourageEnterListener::~EncourageEnterListener() = default;

void CloseDialog::mouseClicked(const G_MouseEvent&) {
    if (mDialog) mDialog->setVisible(false);
}

void DialogPresentEnterListener::mouseClicked(const G_MouseEvent&) {
    G_View* dialog = mGUIManager->getViewById(kPresentInUseDialogId);
    auto* pending = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kPresentPendingOrnamentId));
    auto* given = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kPresentGivenOrnamentId));
    // Checked before anything changes: if one of the three is missing, the dialog stays open and
    // keeps its choice.
    if (dialog == nullptr || pending == nullptr || given == nullptr) return;
    dialog->setVisible(false);
    given->setText(pending->getText());
    auto* choice = static_cast<PresentChoice*>(dialog->getParam());
    if (choice == nullptr) {
        logPrint("DialogPresentEnterListener", "no present chosen");
        return;
    }
    logPrint("case PRESENT", "begin");
    GFarmProtocol::getInstance()->present(static_cast<uint32_t>(choice->goodsId),
                                          static_cast<uint32_t>(choice->amount), farmInput(mFarm)->mFarmerID,
                                          nullptr, false);
    releaseHolderChoice(dialog);
    logPrint("case PRESENT", "end");
    // atoi gives 0 for text that does not start with a number.
    const int ornament = std::atoi(pending->getText().c_str());
    mFarm->getDataOceanManager()->getGameDataOcean()->getShop()->setThemeUsedState(ornament, -1);
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kBagOrnamentGridId));
    if (grid != nullptr && grid->getAdapter() != nullptr) grid->updateByAdapter();
}
