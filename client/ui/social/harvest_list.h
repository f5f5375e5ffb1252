// client/ui/social/harvest_list.h
// The harvest history list: per animal kind one cell with the kind's icon
// and total, and one with its product's icon, the products and the number
// stolen, six cells a page in the three-column grid 9042 of the personal
// panel's results page (or of the stand-alone panel 9040, which the
// interface builds but never opens). The page shown follows the adapter's
// first index; pages = (records + 5) / 6.
// Also the rankings' expert button, which asks for the expert bonuses.
// Every listener belongs to the one view it is added to; the adapter to the
// results tab's listener. Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

constexpr int kMyHarvestPanelId = 9040;
constexpr int kHarvestPageId = 9041;
constexpr int kHarvestGridId = 9042;
constexpr int kHarvestPageTextId = 9043;
constexpr int kHarvestEmptyId = 9044;

class MyHarvestAdapter : public Korrin::G_ListAdapter {
public:
    MyHarvestAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // The index of the first record shown, a multiple of 6.
    int first = 0;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

class HarvestListener : public Korrin::G_MouseListener {
public:
    HarvestListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    // Moves the shown page by `step` (wrapping at both ends), refreshes the
    // grid and writes the page text. Without an adapter on the grid, or with
    // no record, it does nothing.
    void turn(int step);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

class MyHarvestNextPageListener : public HarvestListener {
public:
    using HarvestListener::HarvestListener;
    void mouseClicked(const Korrin::G_MouseEvent&) override { turn(1); }
};

class MyHarvestPrePageListener : public HarvestListener {
public:
    using HarvestListener::HarvestListener;
    void mouseClicked(const Korrin::G_MouseEvent&) override { turn(-1); }
};

// The stand-alone panel's close: hides 9040 and drops the records.
class MyHarvestCloseListener : public HarvestListener {
public:
    using HarvestListener::HarvestListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The rankings' expert button: the expert-bonus request, synchronously; its
// reply opens the expert panel before the click returns.
class MyHarvestListener : public HarvestListener {
public:
    using HarvestListener::HarvestListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
