// client/ui/social/expert_panel.h
// The expert panel 6028: the player's expert privileges two animal kinds a
// page, then the rank-bonus table as the last page. NetToGameInterface::
// obtainExpert fills it from the expert-bonus reply the protocol object
// keeps; the arrows page without sending anything, reading the page and
// the page count from the hidden texts 6029 and 6030.
// Also the personal panel's results tab, which opens the harvest page and
// asks for the history; it owns the harvest list's adapter.
// Every listener belongs to the one view it is added to. Window thread,
// inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;
class MyHarvestAdapter;

constexpr int kExpertPanelId = 6028;

class ExpertPageListener : public Korrin::G_MouseListener {
public:
    ExpertPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    // The number a hidden page text holds (leading digits, else 0).
    int pageNumber(int id) const;

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

class ExpertNextPageListener : public ExpertPageListener {
public:
    using ExpertPageListener::ExpertPageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class ExperPrePageListener : public ExpertPageListener {
public:
    using ExpertPageListener::ExpertPageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The "我的成果" tab: shows the harvest page 9041 and queues the history
// request; a click while the page is shown keeps the tab pressed and sends
// nothing. Owns the harvest list's adapter, set on grid 9042 (at
// construction, or at the first click when the grid came later).
class TabExpertListener : public Korrin::G_MouseListener {
public:
    TabExpertListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~TabExpertListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    MyHarvestAdapter* getAdapter() const { return mAdapter; }

private:
    void installAdapter();

    Korrin::G_GUIManager* mGUIManager;
    MyHarvestAdapter* mAdapter;
};
