// client/ui/farm/tool_bars.h
// The lower tool bars: the own farm's bar 2, the friend's farm bar 3 and the
// collapsed tab 5 that stands in for whichever bar was folded away; at most
// one of the three is visible. The arrow listeners fold and unfold them.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

class CFarmScriptInterface;

constexpr int kOwnToolBarId = 2;
constexpr int kFriendToolBarId = 3;
constexpr int kFoldedToolBarId = 5;
// The home button: visible while a friend's farm is shown.
constexpr int kHomeButtonId = 11;
constexpr int kOwnBagButtonId = 1005;
constexpr int kFriendBagButtonId = 1010;
constexpr int kUpgradeDisabledButtonId = 2000;
constexpr int kUpgradeBlinkId = 2101;

// The fold arrow of both bars: hides 2 and 3, shows the tab 5.
class TriangleDownListener : public Korrin::G_MouseListener {
public:
    explicit TriangleDownListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};

// The tab's arrow: hides 5 and shows the bar of the farm on screen (3 while
// the home button is visible, else 2).
class TriangleUpListener : public Korrin::G_MouseListener {
public:
    explicit TriangleUpListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};
