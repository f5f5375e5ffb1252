// client/ui/farm/animal_info_panel.h
// The animal information panel 26 of the look tools: the title, the
// animal's name and seven rows (grow stage, season, next meal, next growth,
// health, hunger, props), whose values the farm camera's refresh writes
// before it shows the panel; previous and next buttons step through the
// animals (FarmCameraController::focusAnimal), the close button ends the
// look mode. Built once by CFarmUI::createUIAnimalInfo, hidden.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;

constexpr int kAnimalPanelId = 26;

class AnimalPanelnextBtnListener : public Korrin::G_MouseListener {
public:
    AnimalPanelnextBtnListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};

class AnimalPanelPreBtnListener : public Korrin::G_MouseListener {
public:
    AnimalPanelPreBtnListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};

// Hides the panel (the clicked button's parent), sends the camera back
// (mode 2), forgets the pick and the focused animal, releases both look
// buttons and leaves no tool selected.
class AnimalPanelCloseListener : public Korrin::G_MouseListener {
public:
    explicit AnimalPanelCloseListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};
