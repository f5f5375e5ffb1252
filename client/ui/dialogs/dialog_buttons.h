// client/ui/dialogs/dialog_buttons.h
// The buttons of the purchase dialogs that close a dialog and chain to the
// next step: the purchase-failure close that forgets a wrong password, the
// retry of the pay panel, the in-game currency explanation, the pay page,
// the real-money purchase confirmation and the text-message purchase.
// (CloseDialog, which only hides its dialog, lives with the other dialog
// listeners.)
// Window thread, inside the frame's engine lock. BuyListener sends on that
// thread and returns when the reply has been applied or the protocol's
// wait ran out.
#pragma once

#include "client/ui/dialogs/dialog_listeners.h"

// Hides its dialog; a last login-side code of 10065 (wrong password) is
// cleared to 0 so the next check does not see it again.
class CloseDialog5 : public CloseDialog {
public:
    using CloseDialog::CloseDialog;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Hides its dialog and opens the pay panel 6054 again for the pending
// purchase.
class RetryDialog : public CloseDialog {
public:
    using CloseDialog::CloseDialog;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Confirms the pending real-money purchase: hides its dialog and sends the
// purchase of the pending goods and count without a password, at once.
class BuyListener : public CloseDialog {
public:
    using CloseDialog::CloseDialog;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Hands the pending purchase to the text-message listener (when one is
// installed), shows the text-message notice 6027 and hides its dialog.
class SmsBuyDialog : public CloseDialog {
public:
    using CloseDialog::CloseDialog;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Shows the explanation 6050 of the paid currency.
class WhatAnimalDialog : public Korrin::G_MouseListener {
public:
    WhatAnimalDialog(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// Opens the pay page through the visit listener, when one is installed.
class WillPayDialog : public Korrin::G_MouseListener {
public:
    WillPayDialog(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};
