// client/ui/farm/panel_logic.h
// The farm part of the interface's per-frame step (CFarmUI::LogicProcess,
// before it removes finished panels): a click on the farm that no panel
// took makes an animal talk or asks for the pen's feeding panel; an action
// tool that found nothing says so and pops out; any other selected control
// closes the action panels and takes the fading off the farm.
// Window thread, inside the frame's engine lock, after the event dispatch
// and the pick of the frame.
#pragma once

class CFarmScriptInterface;
class G_WinUserInput;

void runFarmPanelLogic(CFarmScriptInterface* farm, G_WinUserInput* input);

// The pen key whose pen a click on the farm may ask to feed.
constexpr int kFeedingPenKey = 0;
