// client/ui/farm/prop_mode.h
// The prop mode: a prop picked in the bag whose shop record has a use kind
// (1 or 2) selects the animals it suits as the look-at list, fades the
// others (the tool modes' fading), closes the bag and shows the props panel
// 5068 with the prop's picture as button 5072, its name and count in 5071,
// and for kind 1 the time left over the chosen animal as its attribute
// billboard. The panel's four listeners use the prop on the chosen animal
// (2026, queued), step through the animals with wrap-around, and leave the
// mode (the billboards removed, the animals asked for again).
// Button 5072's parameter names the prop by its shop key; the bag record is
// looked up at each click. A prop no longer in the bag, an animal gone
// from the pool or an empty look-at list make the listeners do nothing
// (or tell that the prop is used up).
// Window thread, inside the frame's engine lock.
#pragma once

#include <string>

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CBaseAnimal;
class CFarmScriptInterface;
struct BAGINFOR;
struct SHOPINFOR;

// Views of the props panel (5068 is kPropPanelId of tool_modes.h).
constexpr int kPropCloseButtonId = 5070;
constexpr int kPropTextId = 5071;
constexpr int kPropButtonId = 5072;
// Use kinds of props that act on animals; kind 1 shows the time left.
constexpr int kPropKindTimed = 1;
constexpr int kPropKindOther = 2;

// The use kind of a prop's shop record (0: herbage for the trough).
int goodsPropKind(const SHOPINFOR& prop);

// Whether a prop of that kind may be used on the animal now.
bool propSuitsAnimal(int kind, const CBaseAnimal& animal);

// The time left for the animal's growth stage, whole minutes, as the
// billboard shows it: "%d%s%d%s" (hours, str_Hour, minutes, str_Min) from
// one hour on, else "%d%s" (minutes, str_Min); never negative.
std::string propTimeLeftText(const CBaseAnimal& animal);

// Enters the prop mode for the bag record and its shop record. False, with
// the no-suitable-animal toast and the bag left open, when no animal suits.
bool startPropMode(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui, const BAGINFOR& item,
                   const SHOPINFOR& prop);

// "%s\n  x%d": the panel's line for a prop.
std::string propPanelLine(const std::string& name, int count);

// Button 5072's parameter: the prop's shop key, and the record it names
// now (null, with a log line, when none).
void setPropGoods(Korrin::G_View* button, const SHOPINFOR& prop);
SHOPINFOR* propGoodsOfView(const Korrin::G_View* button);

class PropsPanelListener : public Korrin::G_MouseListener {
public:
    PropsPanelListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// Button 5072: uses the prop on the chosen animal; dims while pressed.
class UsePropsListener : public PropsPanelListener {
public:
    using PropsPanelListener::PropsPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
    void mouseDown(const Korrin::G_MouseEvent& e) override;
    void mouseExited(const Korrin::G_MouseEvent& e) override;
    void mouseUp(const Korrin::G_MouseEvent& e) override;
};

// The arrows: the next or previous suitable animal, wrapping; a timed prop
// moves the time billboard to it.
class NextPropsListener : public PropsPanelListener {
public:
    using PropsPanelListener::PropsPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
class PrePropsListener : public PropsPanelListener {
public:
    using PropsPanelListener::PropsPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Button 5070: leaves the mode.
class PropsCloseListener : public PropsPanelListener {
public:
    using PropsPanelListener::PropsPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
