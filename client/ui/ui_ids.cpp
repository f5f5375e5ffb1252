/*
 * Works the notice views that several panels share: message toast, loading blink, tool buttons and
 * phone-only notice. Views are looked up by id on each call and a missing one is skipped, but the
 * manager itself must not be null. A message is fitted to its frame first, then shown and placed,
 * unless a MessageToastHold is alive.
 */
#include "client/ui/ui_ids.h"

#include <algorithm>
#include <string>

#include "client/game/ui_texts.h"
#include "client/ui/widgets/toast_spot.h"

#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

// Holds of MessageToastHold alive; the window thread's alone.
int sToastHolds = 0;

// The message toast's frame: as built, widened to a longer text up to the
// widest, then the text in lines that wide. A word is never cut at the
// frame's edges.
constexpr int kMessageWidth = 350;
constexpr int kMessageHeight = 60;
constexpr int kMessageWidest = 500;
// Both rooms are counted twice, once for each opposite edge.
constexpr int kMessageSideRoom = 20;
constexpr int kMessageLineRoom = 12;

void setSize(G_View* view, int width, int height) {
    if (G_LayoutParams* params = view ? view->getLayoutParams() : nullptr) {
        params->setWidth(width);
        params->setHeight(height);
    }
}

void fitMessage(G_Toast* toast, G_TextView* label, const std::string& text) {
    const int textWidth = label->lineWidth(text);
    const bool inLines = textWidth + 2 * kMessageSideRoom > kMessageWidest;
    const int width = inLines ? kMessageWidest : std::max(kMessageWidth, textWidth + 2 * kMessageSideRoom);
    setSize(label, inLines ? width - 2 * kMessageSideRoom : G_LayoutParams::WRAP_CONTENT,
            G_LayoutParams::WRAP_CONTENT);
    label->setStyle(inLines ? TEXT_STYLE_AUTO_RETURN : TEXT_STYLE_SINGLE_LINE);
    // Split again in the style and width just set.
    label->setText(std::string());
    label->setText(text);
    // Read after the text is set again, because the height depends on how it was split.
    const int height = std::max(kMessageHeight, label->getTextHeight() + 2 * kMessageLineRoom);
    setSize(toast, width, height);
    setSize(toast->getView(), width, height);
    toast->requestLayout();
}

G_Toast* messageToast(G_GUIManager* gui, const char* text) {
    // Must come before fitMessage, whose std::string parameter cannot be built from null.
    if (text == nullptr) return nullptr;
    auto* toast = dynamic_cast<G_Toast*>(gui->getViewById(kMessageToastId));
    auto* label = dynamic_cast<G_TextView*>(gui->getViewById(kMessageTextId));
    if (toast == nullptr || label == nullptr) return nullptr;
    fitMessage(toast, label, text);
    return toast;
}

}  // namespace

// A count rather than a flag, so holds may nest: messages return when the last one is gone.
MessageToastHold::MessageToastHold() { ++sToastHolds; }

MessageToastHold::~MessageToastHold() { --sToastHolds; }

void showMessageToast(G_GUIManager* gui, const char* text) { showMessageToast(gui, text, kMessageToastMs); }

void showMessageToast(G_GUIManager* gui, const char* text, int ms) {
    // Returning before messageToast leaves a toast already on screen with its text and frame
    // untouched.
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
    // Both ends are included, eleven ids in all.
    for (int id = kFirstToolButtonId; id <= kLastToolButtonId; ++id)
        if (G_View* tool = gui->getViewById(id)) tool->setState(VIEW_STATE_NORMAL);
}

void stopLoadingEffect(G_GUIManager* gui) {
    if (auto* loading = dynamic_cast<G_BlinkView*>(gui->getViewById(kLoadingViewId))) loading->stop();
}

void showPhoneOnlyNotice(G_GUIManager* gui) {
    if (auto* message = dynamic_cast<G_TextView*>(gui->getViewById(kPhoneOnlyMessageId)))
        message->setText(str_not_support_in_pc);
    // Looked up apart from the text, so the dialog still opens when the message view is missing.
    if (G_View* dialog = gui->getViewById(kPhoneOnlyDialogId)) dialog->setVisible(true);
}
