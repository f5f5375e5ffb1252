// client/ui/farm/action_panels.h
// The action panels an action tool opens over the farm (steal 41, harvest
// 95, drug 5013, cure 5030, hurry production 5002): one or two action
// buttons with their labels, a previous and a next button that step
// through the tool's targets, a result animation of twelve frames beside
// the panel and, for steal and harvest, a result toast above it. The
// builders are CFarmUI members (createUISteal, createUIGain, createUIDrug,
// createUICure, createUIGanchan); the result handlers start the animations
// and fill the toasts.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

// Result animations, toasts and their texts.
constexpr int kStealAnimationId = 5016;
constexpr int kStealToastId = 5019;
constexpr int kStealToastTextId = 5018;
constexpr int kHarvestAnimationId = 5014;
constexpr int kHarvestToastId = 5020;
constexpr int kHarvestToastTextId = 5021;
constexpr int kDrugAnimationId = 5022;
constexpr int kCureAnimationId = 5029;
constexpr int kHurryAnimationId = 5032;
// Action buttons that carry ids.
constexpr int kStealButtonId = 63;
constexpr int kStealAllButtonId = 64;
constexpr int kHarvestButtonId = 65;
constexpr int kHarvestAllButtonId = 66;

// Next: one target on while another follows; otherwise nothing.
class NextHarvestLookumListener : public Korrin::G_MouseListener {
public:
    NextHarvestLookumListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};

// Previous: one target back while the index is above 0; otherwise nothing.
class PreHarvestLookumListener : public Korrin::G_MouseListener {
public:
    PreHarvestLookumListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};
