// client/ui/social/choose_info_panel.h
// The game-data choice panel 123: an account holding two game-data sets
// keeps one. The check-password reply fills the two rows (avatars 125 and
// 126, names 127 and 128, levels 129 and 130), presses toggle 131 and shows
// the panel; the toggles act as radio buttons and choose the set, confirm
// asks again, synchronously, with the chosen set's id.
// Every listener belongs to the one view it is added to. Window thread,
// inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

constexpr int kChooseDataPanelId = 123;
constexpr int kChooseDataToggle1Id = 131;
constexpr int kChooseDataToggle2Id = 132;

class ChooseDataListenerBase : public Korrin::G_MouseListener {
public:
    ChooseDataListenerBase(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    // Presses the toggle of set `slot` (0 or 1), releases the other and
    // makes that set the chosen one.
    void choose(int slot);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

class ChooseToggle1Listener : public ChooseDataListenerBase {
public:
    using ChooseDataListenerBase::ChooseDataListenerBase;
    void mouseClicked(const Korrin::G_MouseEvent&) override { choose(0); }
};

class ChooseToggle2Listener : public ChooseDataListenerBase {
public:
    using ChooseDataListenerBase::ChooseDataListenerBase;
    void mouseClicked(const Korrin::G_MouseEvent&) override { choose(1); }
};

// Cancel: hides the panel; nothing is sent.
class ChooseDataCloseListener : public ChooseDataListenerBase {
public:
    using ChooseDataListenerBase::ChooseDataListenerBase;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Confirm: hides the panel, then the check-password request again with the
// account and password it was last sent with and the chosen set's id.
class ChooseDataListener : public ChooseDataListenerBase {
public:
    using ChooseDataListenerBase::ChooseDataListenerBase;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
