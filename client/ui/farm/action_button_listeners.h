// client/ui/farm/action_button_listeners.h
// The action buttons of the steal, harvest, hurry-production, drug and cure
// panels: each click queues one request to the game server, for the target
// the look-at index focuses (a product trough or an animal of the shown
// farm) or, for the whole-farm buttons, for the farm. They change no view:
// the outcome comes back through the finished-request dispatcher.
// A focus outside the look-at list, negative too, or an entity that is no
// trough or animal of the shown farm sends nothing.
// Window thread, inside the frame's engine lock; the listeners that search
// the pools take the (recursive) lock once more around search and request.
#pragma once

#include <cstdint>

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
}

class CBaseAnimal;
class CBaseLookum;
class CFarmScriptInterface;

class ActionButtonListener : public Korrin::G_MouseListener {
public:
    ActionButtonListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}

protected:
    // The owner of the shown farm.
    uint64_t owner() const;
    // The entity id at the look-at index; WRONG_ID when the index is outside
    // the list.
    int focusedEntity() const;
    // The trough or animal of the shown farm drawn by that entity; null when
    // none. The animal's id comes back in `animalId`.
    CBaseLookum* troughOf(int entityID) const;
    CBaseAnimal* animalOf(int entityID, int* animalId) const;

    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
};

// Steal button 63: stealProduct of the focused trough's product.
class StealButtonListener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Steal-all button 64.
class StealButton_ALL_Listener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Harvest button 65: reapProduct of the focused trough, else catchAnimal
// of the focused animal.
class FengShouButtonListener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Harvest-all button 66.
class FengShouButton_ALL_Listener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Hurry-production button: accouche of the focused animal.
class GanChanButtonListener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Hurry-all button.
class GanChanButton_ALL_Listener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Drug button: doEvail of the focused animal.
class Pohuai_Button_Listener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Cure button: curePet of the focused animal.
class ZhiLiao_Button_Listener : public ActionButtonListener {
public:
    using ActionButtonListener::ActionButtonListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
