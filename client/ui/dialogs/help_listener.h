// client/ui/dialogs/help_listener.h
// The personal information panel's help button: swaps the panel for a new
// beginner tour and leaves the flag that makes the tour's close button bring
// the panel back. Each click adds one more tour to the root; id 101 names
// the newest. Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;
class G_WinUserInput;

class HelpListener : public Korrin::G_MouseListener {
public:
    HelpListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    G_WinUserInput* mInput;
};
