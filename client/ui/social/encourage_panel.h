// client/ui/social/encourage_panel.h
// The encourage panel 5056: the encouragement notices the server sends
// after login, one to a page, with cyclic arrows, an OK that closes it and
// an action button whose caption follows the notice's type (the action
// itself is for a phone client, so the button stays hidden).
// The notices and the index of the one shown live in CPersonalInforPool;
// the panel is filled by NetUIControl::encourageSearch (act 7009) and by
// the arrows. OK is the shared EncourageEnterListener of the dialogs,
// which hides the panel. Every listener belongs to the one button it is added to.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;
class CPersonalInforPool;
class G_WinUserInput;

// Views of the panel; each id is this panel's alone.
constexpr int kEncouragePanelId = 5056;
constexpr int kEncourageTitleId = 5055;
constexpr int kEncourageTextId = 5054;
constexpr int kEncouragePageId = 5060;
constexpr int kEncourageActionId = 5061;

// Writes the notice at `index` of the pool's list: its text into 5054,
// "index+1/count" into 5060, the type's caption into 5061 and the type as
// 5061's tag. An index outside the list writes nothing.
void showEncourageNotice(Korrin::G_GUIManager* gui, CPersonalInforPool* pool, int index);

// Once a frame, and when the notices arrive: a filled panel waiting for the
// first-time tour, the nickname invitation and the program's asking
// dialogs shows once none does, so that a new player never meets two
// panels at once.
void showWaitingEncouragement(Korrin::G_GUIManager* gui, G_WinUserInput* input);

class EncourageListener : public Korrin::G_MouseListener {
public:
    EncourageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    // Moves the shown notice by `step` (wrapping) and writes it; an empty
    // list changes nothing.
    void turn(int step);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

class EncourageNextPageListener : public EncourageListener {
public:
    using EncourageListener::EncourageListener;
    void mouseClicked(const Korrin::G_MouseEvent&) override { turn(1); }
};

class EncouragePrePageListener : public EncourageListener {
public:
    using EncourageListener::EncourageListener;
    void mouseClicked(const Korrin::G_MouseEvent&) override { turn(-1); }
};

// The action button: the phone-only notice 5064; nothing is sent.
class InviteAgainListener : public EncourageListener {
public:
    using EncourageListener::EncourageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
