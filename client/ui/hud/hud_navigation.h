// client/ui/hud/hud_navigation.h
// The HUD's way around: the home button that takes the player from a
// friend's farm back to their own (the HUD, the own values, the farm
// emptied and asked for again), and the log-out button's confirmation.
// (The fold arrows of the bars are in hud.h and tool_bars.h, the float
// log's click in small_panels.h.)
// Listeners belong to the one view they are added to. Window thread,
// inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

// The home button 11: back to the own farm.
class HomeListener : public Korrin::G_MouseListener {
public:
    HomeListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};

// The log-out button 2033: the shared confirmation dialog 13 with tag 8,
// whose OK asks the frame driver to log in again.
class LogOutListener : public Korrin::G_MouseListener {
public:
    static constexpr int kLogOutTag = 8;

    LogOutListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    [[maybe_unused]] CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};
