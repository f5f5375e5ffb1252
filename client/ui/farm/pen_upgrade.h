// client/ui/farm/pen_upgrade.h
// The pen upgrade of the own farm's tool bar: the plain button 2000 (locked,
// or the upgrade costs more than the money) tells what the upgrade needs;
// the blinking button 2101 releases the tools and asks, in dialog 2005,
// whether to pay the price; its OK takes the money at once and sends the
// upgrade. A price below 0 (no upgrade left in the table) opens nothing and
// takes nothing.
// The listeners belong to their buttons. Window thread, inside the frame's
// engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

constexpr int kUpgradeDialogId = 2005;
constexpr int kUpgradeDialogTitleId = 2006;
constexpr int kUpgradeQuestionId = 2007;
constexpr int kUpgradeNoteId = 2008;

// Button 2000: the toast with the level, then the price, the next upgrade
// needs.
class CUpdateListenerDisable : public Korrin::G_MouseListener {
public:
    explicit CUpdateListenerDisable(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};

// Button 2101: releases the pressed or selected own-farm tools (a click
// posted to each, handled in the same event drain), then opens dialog 2005 with the price,
// or toasts that the money (compared as floating point) falls short.
class CUpdateListener : public Korrin::G_MouseListener {
public:
    explicit CUpdateListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};

// OK of 2005 while its tag is 0: the price leaves the money at once (the
// reply brings the server's figure later), the HUD shows it, the upgrade is
// sent queued and the dialog closes.
class Dialog2EnterListener : public Korrin::G_MouseListener {
public:
    Dialog2EnterListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};
