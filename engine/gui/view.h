// engine/gui/view.h
// G_View: the base of every widget. A quad (G_ABaseGUIEntity) with an id, a
// place in a parent group given by its layout params, a visual state driven
// by the pointer, and the mouse and key listeners through which the game
// reacts. The order of the virtual operations is the contract with the
// groups, layouts and widgets that derive from it.
// Ownership: a view owns its layout params and its listeners (each listener
// object is deleted once, even if it was added twice); its texture is not
// owned. The group it is added to owns the view.
// When a view dies it forgets itself everywhere: its group's orders and
// radio group (if deleted directly), the event manager's queue and tracked
// views, and the GUI entity pool's id registry.
// No lock: every caller holds the engine lock; GL work (draw,
// releaseTexture) happens in the frame on the window thread.
#pragma once

#include <vector>

#include "engine/gui/event.h"
#include "engine/gui/gui_quad.h"
#include "engine/gui/gui_types.h"

namespace Korrin {

class G_ABaseTexture;
class G_EventManager;
class G_LayoutParams;
class G_ViewGroup;

// Class codes; a view is a group exactly when both bits of 0x41 are set.
enum eControlType : int {
    CONTROL_VIEW = 0x1,
    CONTROL_TEXT_VIEW = 0x11,
    CONTROL_BUTTON = 0x31,
    CONTROL_VIEW_GROUP = 0x41,
    CONTROL_VIEW_ROOT = 0x43,
    CONTROL_WINDOW = 0x45,
    CONTROL_WINDOW_TITLE_BAR = 0x49,
    CONTROL_ABSOLUTE_LAYOUT = 0xC1,
    CONTROL_RELATIVE_LAYOUT = 0x141,
    CONTROL_PROGRESS_BAR = 0x341,
    CONTROL_SPIN_VIEW = 0x541,
    CONTROL_EDIT_TEXT = 0x811,
    CONTROL_TOAST = 0x1011,
    CONTROL_BLINK_VIEW = 0x2011,
    CONTROL_GRID_VIEW = 0x4041,
    CONTROL_TOGGLE = 0x8011
};

inline bool isGroupType(int type) {
    return (type & CONTROL_VIEW_GROUP) == CONTROL_VIEW_GROUP;
}

class G_View : public G_ABaseGUIEntity {
    friend class G_EventManager;

public:
    G_View();
    G_View(const G_View&) = delete;
    G_View& operator=(const G_View&) = delete;

    // --- virtual operations, in slot order ---
    virtual ~G_View();
    // Elapsed milliseconds since the last frame.
    virtual void draw(double elapsed);
    // This view when id > 0 equals its own id; else null.
    virtual G_View* getViewById(int id);
    virtual void requestLayout();
    virtual void setAlpha(float alpha);
    // The GL context was lost: forget the own texture's name without deleting it.
    virtual void androidResume();
    // Frees the own texture's pixels and GL texture; it reloads at its next draw.
    virtual void releaseTexture();
    virtual void updateState(eEventType type);
    virtual void resumeState();
    // 0: a listener took the event; -1: nobody did.
    virtual int processMouseEvent(const G_MouseEvent* event);
    virtual int processKeyEvent(const G_KeyEvent* event);
    virtual int processViewEvent(const G_ViewEvent* event);
    virtual int getContentWidth() const;
    virtual int getContentHeight() const;
    virtual void resetLayout();
    virtual G_View* getChildViewAt(int x, int y);
    // Widgets show their state here.
    virtual void updateTextureState();

    // --- non-virtual operations ---
    void setId(int id) { mId = id; }
    int getId() const { return mId; }
    int getType() const { return mType; }
    G_ViewGroup* getParent() const { return mParent; }
    // Only stores the pointer; adding to a group is G_ViewGroup::addView.
    void setParent(G_ViewGroup* parent) { mParent = parent; }
    void setRect(const Rect& rect) { mLocalRect = rect; }
    const Rect& getRect() const { return mLocalRect; }

    void setTexture(G_ABaseTexture* texture);
    G_ABaseTexture* getTexture() const { return mOwnTexture; }

    // Hiding queues a hidden event (the texture is released when it is
    // processed); showing queues a shown event and brings the view to the
    // front of its siblings.
    void setVisible(bool visible);
    bool isVisible() const { return mVisible; }
    void setEnable(bool enable) { mEnable = enable; }
    bool isEnable() const { return mEnable; }
    void setClickable(bool clickable) { mClickable = clickable; }
    bool isClickable() { return mClickable; }
    void setModal(bool modal);
    bool isModal() const { return mModal; }
    // A view kept on top stays above its siblings, modal ones included, that
    // are shown or clicked after it; only toasts go above it.
    void setKeptOnTop(bool keptOnTop);
    bool isKeptOnTop() const { return mKeptOnTop; }
    void setTag(int tag) { mTag = tag; }
    int getTag() const { return mTag; }
    void setParam(void* param) { mParam = param; }
    void* getParam() const { return mParam; }
    void setState(eViewState state);
    eViewState getState() { return mState; }

    // Moves the view into the parent's radio group of that id.
    void setGroupId(unsigned int groupId);
    int getGroupId() const { return mGroupId; }

    // Null, or the params the view already has, changes nothing; otherwise
    // the old params are deleted and the view owns the new ones.
    void setLayoutParams(G_LayoutParams* params);
    G_LayoutParams* getLayoutParams() const { return mLayoutParams; }

    // Resolved size: pixels, fill parent or wrap content turned into pixels.
    int getWidth() const;
    int getHeight() const;

    // Null is ignored; the same listener may be added twice (and then runs twice).
    void addMouseListener(G_MouseListener* listener);
    // Removes every entry of the pointer; the listener is not deleted.
    void removeMouseListener(G_MouseListener* listener);
    void clearMouseListener();
    void addKeyListener(G_KeyListener* listener);
    void removeKeyListener(G_KeyListener* listener);
    void clearKeyListener();

    eViewState getSavedState() const { return mSavedState; }
    int getHoverSavedState() const { return mHoverSavedState; }

protected:
    // What a widget's press/hover/click step does differently from another's.
    struct ClickRule {
        // The state a click leaves, from the state saved at the press and the current one.
        eViewState (*afterClick)(eViewState savedAtPress, eViewState current);
        // A release away from the pressed view goes back to the state saved at
        // hover; with none saved, true falls back to normal, false keeps the state.
        bool releaseWithoutHoverResets;
    };
    // The one press/hover/click step over input; updateState runs it with the
    // widget's own click rule, then shows the new state's texture.
    void stepState(eEventType type, const ClickRule& rule);

    int getParentWidth() const;
    int getParentHeight() const;
    static void setEventManager(G_EventManager* manager) { mEventManager = manager; }
    // Whether the parent holds this view as a child (a view taken out of the
    // tree keeps its parent pointer until it is deleted).
    bool isAttached() const;

    int mId = -1;
    int mType = CONTROL_VIEW;
    G_ViewGroup* mParent = nullptr;
    bool mVisible = true;
    bool mEnable = true;
    bool mClickable = true;
    bool mModal = false;
    bool mKeptOnTop = false;
    Rect mLocalRect;
    G_ABaseTexture* mOwnTexture = nullptr;
    G_LayoutParams* mLayoutParams;
    std::vector<G_MouseListener*> mMouseListeners;
    std::vector<G_KeyListener*> mKeyListeners;
    int mTag = 0;
    void* mParam = nullptr;
    eViewState mState = VIEW_STATE_NORMAL;
    eViewState mSavedState = VIEW_STATE_NORMAL;
    int mHoverSavedState = -1;
    int mGroupId = -1;

    static G_EventManager* mEventManager;
};

}  // namespace Korrin
