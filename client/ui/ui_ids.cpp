#include "client/ui/ui_ids.h"

#include "client/game/ui_texts.h"
#include "client/ui/widgets/toast_spot.h"

#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

// Holds of MessageToastHold alive; the window thread's alone.
int sToastHolds = 0;

G_Toast* messageToast(G_GUIManager* gui, const char* text) {
    if (text == nullptr) return nullptr;
    auto* toast = dynamic_cast<G_Toast*>(gui->getViewById(kMessageToastId));
    auto* label = dynamic_cast<G_TextView*>(gui->getViewById(kMessageTextId));
    if (toast == nullptr || label == nullptr) return nullptr;
    label->setText(text);
    return toast;
}

}  // namespace

MessageToastHold::MessageToastHold() { ++sToastHolds; }

MessageToastHold::~MessageToastHold() { --sToastHolds; }

void showMessageToast(G_GUIManager* gui, const char* text) { showMessageToast(gui, text, kMessageToastMs); }

void showMessageToast(G_GUIManager* gui, const char* text, int ms) {
    if (sToastHolds > 0) return;
    if (G_Toast* toast = messageToast(gui, text)) {
        toast->setDuration(ms);
        toast->show();
        placeToast(toast);
    }
}

void startLoadingEffect(G_GUIManager* gui) {
    if (auto* loading = dynamic_cast<G_BlinkView*>(gui->getViewById(kLoadingViewId))) loading->start();
}

void releaseToolButtons(G_GUIManager* gui) {
    for (int id = kFirstToolButtonId; id <= kLastToolButtonId; ++id)
        if (G_View* tool = gui->getViewById(id)) tool->setState(VIEW_STATE_NORMAL);
}

void stopLoadingEffect(G_GUIManager* gui) {
    if (auto* loading = dynamic_cast<G_BlinkView*>(gui->getViewById(kLoadingViewId))) loading->stop();
}

void showPhoneOnlyNotice(G_GUIManager* gui) {
    if (auto* message = dynamic_cast<G_TextView*>(gui->getViewById(kPhoneOnlyMessageId)))
        message->setText(str_not_support_in_pc);
    if (G_View* dialog = gui->getViewById(kPhoneOnlyDialogId)) dialog->setVisible(true);
}
