// engine/gui/event.h
// The widget toolkit's input records and the callback interfaces through
// which views report input to the game.
// Events are created on the heap by whoever posts them; once posted, the
// event manager owns and deletes them. An event never owns its view.
// Listeners added to a view belong to that view (it deletes them).
// Plain objects without locks: used under the engine lock, except the raw
// mouse and key events the window thread creates while importing input.
#pragma once

namespace Korrin {

class G_View;

enum eEventType : int {
    EVENT_MOUSE_MOVE = 0,
    EVENT_MOUSE_DOWN = 1,
    EVENT_MOUSE_UP = 2,
    EVENT_MOUSE_CLICKED = 3,
    EVENT_MOUSE_ENTERED = 4,
    EVENT_MOUSE_EXITED = 5,
    EVENT_KEY_UP = 6,
    EVENT_KEY_DOWN = 7,
    EVENT_VIEW_HIDDEN = 8,
    EVENT_VIEW_SHOWN = 9
};

enum eViewState : int {
    VIEW_STATE_NORMAL = 0,
    VIEW_STATE_MOUSE_OVER = 1,
    VIEW_STATE_PRESSED = 2
};

// Types 3 to 9 are about one particular view and are meaningless without it;
// raw mouse input (0 to 2) gets its view from the hit test.
inline bool eventTypeNeedsView(int type) {
    return type >= EVENT_MOUSE_CLICKED && type <= EVENT_VIEW_SHOWN;
}

class G_Event {
public:
    G_Event(eEventType type, G_View* view) : mEventType(type), mSourceViewPtr(view) {}
    virtual ~G_Event();

    eEventType mEventType;
    // The view the event concerns; null for raw mouse input until resolved.
    G_View* mSourceViewPtr;
};

// x, y: window pixels, origin bottom-left, y up.
class G_MouseEvent : public G_Event {
public:
    G_MouseEvent(eEventType type, G_View* view, int x, int y)
        : G_Event(type, view), mX(x), mY(y) {}

    int getX() const { return mX; }
    int getY() const { return mY; }

    int mX;
    int mY;
};

class G_KeyEvent : public G_Event {
public:
    G_KeyEvent(eEventType type, G_View* view, int key, int code)
        : G_Event(type, view), mKey(key), mCode(code) {}

    int mKey;
    int mCode;
};

class G_ViewEvent : public G_Event {
public:
    G_ViewEvent(eEventType type, G_View* view) : G_Event(type, view) {}
};

class G_EventListener {
public:
    virtual ~G_EventListener();
};

// The event handed over is the queued event itself: its view may be a
// descendant of the view whose listener runs (events climb to the nearest
// enabled ancestor with listeners).
class G_MouseListener : public G_EventListener {
public:
    virtual void mouseClicked(const G_MouseEvent&) {}
    virtual void mouseDown(const G_MouseEvent&) {}
    virtual void mouseEntered(const G_MouseEvent&) {}
    virtual void mouseExited(const G_MouseEvent&) {}
    virtual void mouseUp(const G_MouseEvent&) {}
    virtual void mouseMove(const G_MouseEvent&) {}
};

class G_KeyListener : public G_EventListener {
public:
    virtual void keyDown(const G_KeyEvent&) {}
    virtual void keyUp(const G_KeyEvent&) {}
};

class G_ViewListener : public G_EventListener {
};

class G_Animation {
public:
    virtual ~G_Animation();
};

class G_AnimationListener {
public:
    virtual ~G_AnimationListener();
    virtual void onAnimationEnd(G_Animation*) {}
    virtual void onAnimationRepeat(G_Animation*) {}
    virtual void onAnimationStart(G_Animation*) {}
};

}  // namespace Korrin
