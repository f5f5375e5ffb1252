// client/ui/social/present_listeners.h
// Presents and prizes on the HUD's signal strip: the present button 2107
// (on a friend's farm) opens the bag in present mode, the blinking prize
// icon 2106 asks for the waiting prize, whose reply shows the prize panel
// 2108 until its exit button closes it. Also the present panel 2095, which
// the interface builds nowhere (createPresentPanel is kept, not called).
// Every listener belongs to the one button it is added to. Window thread,
// inside the frame's engine lock.
#pragma once

#include "client/ui/social/signal_icons.h"
#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

constexpr int kPresentPanelId = 2095;

class PresentPanelListener : public Korrin::G_MouseListener {
public:
    PresentPanelListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    void setVisible(int id, bool visible) const;

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// 2107: the bag's contents asked for (its reply shows the bag), the farm's
// pick forgotten, the bag's present hints shown, the friend strip hidden and
// the tool buttons released (but 1005 and 1010).
class PresentListener : public PresentPanelListener {
public:
    using PresentPanelListener::PresentPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// 2106: hidden at once; the waiting prize asked for.
class presentBlinkListener : public PresentPanelListener {
public:
    using PresentPanelListener::PresentPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The prize panel's exit: hides 2108.
class PriceExitListener : public PresentPanelListener {
public:
    using PresentPanelListener::PresentPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent&) override { setVisible(kPrizePanelId, false); }
};

// The present panel's close: hides 2095.
class PresentExitListener : public PresentPanelListener {
public:
    using PresentPanelListener::PresentPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent&) override { setVisible(kPresentPanelId, false); }
};
