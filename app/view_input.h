// app/view_input.h
// Hands the game view's input to the engine, as the game expects it: the farm
// input gets touches in view pixels with y downwards, the widget events get y
// upwards from the bottom of the view (a click on the top row of a 480-pixel
// view is y = 480). Keys '1' and '3' nudge the touch point 2 pixels left or
// right and, like every key, are queued as key events.
// Window thread.
#pragma once

namespace Korrin {
class G_BaseUserInput;
class G_EventManager;
}  // namespace Korrin

namespace Platform {
struct WindowEvent;
}

// True when the event was one of the view's (press, release, move, key).
bool routeViewInput(const Platform::WindowEvent& event, int viewportHeight, Korrin::G_BaseUserInput& input,
                    Korrin::G_EventManager& events);

// Ends a press the view took whose release went elsewhere (let go in the
// caption band, or over a panel that opened during the press): a release
// outside every view, so the press ends without a click and the next
// press is the view's again.
void endViewPress(Korrin::G_EventManager& events);
