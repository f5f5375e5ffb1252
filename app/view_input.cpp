/*
 * Passes pointer events on twice, to the farm input with y as it came and to the widget events
 * with y flipped, and turns two of the keys into small touch moves as well.
 */
#include "app/view_input.h"

#include "engine/core/user_input.h"
#include "engine/gui/event_manager.h"
#include "platform/window/game_window.h"

namespace {

constexpr int kNudgeLeftKey = 0x31;   // '1'
constexpr int kNudgeRightKey = 0x33;  // '3'
constexpr int kNudge = 2;

}  // namespace

bool routeViewInput(const Platform::WindowEvent& event, int viewportHeight, Korrin::G_BaseUserInput& input,
                    Korrin::G_EventManager& events) {
    using Platform::WindowEventType;
    // Nothing is taken off for the row itself: in a 480-pixel view y = 479, the bottom row,
    // becomes 1, not 0.
    const int flippedY = viewportHeight - event.y;
    switch (event.type) {
    case WindowEventType::ViewPress:
        input.importTouchDown(event.x, event.y, 0);
        events.importMouseDown(event.x, flippedY);
        return true;
    case WindowEventType::ViewRelease:
        input.importTouchUp(event.x, event.y, 0);
        events.importMouseUp(event.x, flippedY);
        return true;
    case WindowEventType::ViewMove:
        input.importTouchMove(event.x, event.y);
        events.importMouseMove(event.x, flippedY);
        return true;
    case WindowEventType::KeyDown: {
        // The nudge starts from the input's current drag point, cut to whole pixels: from x =
        // 100.7, '1' moves to 98 and '3' to 102.
        const int x = static_cast<int>(input.mDragPoint.x);
        const int y = static_cast<int>(input.mDragPoint.y);
        if (event.key == kNudgeLeftKey) input.importTouchMove(x - kNudge, y);
        if (event.key == kNudgeRightKey) input.importTouchMove(x + kNudge, y);
        events.importKeyDown(event.key, -1);
        return true;
    }
    default:
        return false;
    }
}

void endViewPress(Korrin::G_EventManager& events) { events.importMouseUp(-1, -1); }
