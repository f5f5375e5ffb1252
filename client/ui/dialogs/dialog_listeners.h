// client/ui/dialogs/dialog_listeners.h
// The small click listeners of the in-game dialogs: close the dialog the
// button sits in, close a dialog held from construction, quit the game,
// end a present choice; and the records that confirmation dialogs carry
// as their parameter until OK or Cancel ends the choice.
// Every listener belongs to the one button it is added to. Window thread,
// inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
class G_WinUserInput;

// The gift the player picked in the bag: made with new by the bag's cell
// listeners, hung on dialog 13 (tag 7) or 6047 as the parameter, deleted by
// the OK or Cancel that ends the choice (which also clears the parameter).
struct PresentChoice {
    int goodsId;
    int amount;
};

// The bag item a confirmation asks about (dialog 13, tag 2): its key, made
// with new by the bag's cell listener and deleted by OK or Cancel. The bag
// record itself is looked up at the click, since a bag reply may have
// replaced it meanwhile.
struct BagItemChoice {
    int goodsType;
    int goodsId;
};

// The user input of the farm interface (the input singleton before the
// interface has one).
G_WinUserInput* farmInput(CFarmScriptInterface* farm);

// Deletes the choice the holder owns (tag 2 or 7, and always on 6047) and
// clears its parameter.
void releaseHolderChoice(Korrin::G_View* holder);

// Cancel of 13 and 6047: hides the dialog and deletes the choice it owns.
// The tag keeps its value.
class DialogCancelListener : public Korrin::G_MouseListener {
public:
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// OK of the quit dialog 5051: asks the frame driver to end the game; the
// dialog stays on screen.
class Dialog3EnterListener : public Korrin::G_MouseListener {
public:
    Dialog3EnterListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// Hides the parent of the clicked view. One click operation serves the
// whole family below.
class CloseParentListener : public Korrin::G_MouseListener {
public:
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class Dialog4EnterListener : public CloseParentListener {
public:
    Dialog4EnterListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

class Dialog2CancelListener : public CloseParentListener {};
class SellCancelListener : public CloseParentListener {};
class BuyCloseListener : public CloseParentListener {};

class EncourageEnterListener : public CloseParentListener {
public:
    ~EncourageEnterListener() override;
};

// Hides the dialog it was given (not necessarily the button's parent).
class CloseDialog : public Korrin::G_MouseListener {
public:
    CloseDialog(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, Korrin::G_View* dialog)
        : mGUIManager(gui), mFarm(farm), mDialog(dialog) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    Korrin::G_View* mDialog;
};

// OK of 6047 (an ornament in use offered as a present): hides 6047, copies
// the pending ornament id of 6048 into 6049, sends the present to the shown
// farm's owner, ends the choice, marks the ornament as not bought in the
// shop's theme list and refreshes the bag's ornament grid 5110.
class DialogPresentEnterListener : public Korrin::G_MouseListener {
public:
    DialogPresentEnterListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};
