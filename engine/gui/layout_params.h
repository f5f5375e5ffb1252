// engine/gui/layout_params.h
// The size and place a view asks of its parent group, and the rules of the
// relative layout. Positions count from the parent's top-left corner with y
// down; sizes are pixels, or FILL_PARENT / WRAP_CONTENT.
// Owned by the view they are given to; the anchors of relative rules are not
// owned, but a rule never outlives its anchor: a dying view drops every rule
// that names it (forgetAnchor). Plain objects without locks: used under the
// engine lock.
#pragma once

#include <map>

namespace Korrin {

class G_View;

class G_LayoutParams {
public:
    // Parameter kinds, as getLayoutParamsType() reports them.
    static constexpr int KIND_PLAIN = 2;
    static constexpr int KIND_MARGIN = 4;
    static constexpr int KIND_ABSOLUTE = 8;
    static constexpr int KIND_RELATIVE = 16;
    static constexpr int KIND_GRID_VIEW = 32;

    // Size values with a meaning of their own.
    static constexpr int FILL_PARENT = -1;
    static constexpr int WRAP_CONTENT = -2;

    // Size first, then position.
    G_LayoutParams(int width, int height, int x, int y);
    virtual ~G_LayoutParams();

    int getLayoutParamsType() const { return mKind; }
    int getX() const { return mX; }
    void setX(int x) { mX = x; }
    int getY() const { return mY; }
    void setY(int y) { mY = y; }
    int getWidth() const { return mWidth; }
    void setWidth(int width) { mWidth = width; }
    int getHeight() const { return mHeight; }
    void setHeight(int height) { mHeight = height; }

protected:
    int mKind;
    int mX;
    int mY;
    int mWidth;
    int mHeight;
};

class G_MarginLayoutParams : public G_LayoutParams {
public:
    G_MarginLayoutParams(int width, int height, int x, int y);

    void setMargin(int left, int top, int right, int bottom);
    int getLeftMargin() const { return mLeftMargin; }
    int getTopMargin() const { return mTopMargin; }
    int getRightMargin() const { return mRightMargin; }
    int getBottomMargin() const { return mBottomMargin; }

    // Public: panel builders set the margins one at a time after construction.
    int mLeftMargin = 0;
    int mTopMargin = 0;
    int mRightMargin = 0;
    int mBottomMargin = 0;
};

class G_AbsoluteLayoutParams : public G_LayoutParams {
public:
    G_AbsoluteLayoutParams(int width, int height, int x, int y);
};

class G_RelativeLayoutParams : public G_MarginLayoutParams {
public:
    // Rule verbs: bit values; each rule names one anchor view.
    static constexpr int ALIGN_TOP = 0x1;
    static constexpr int ALIGN_LEFT = 0x2;
    static constexpr int ALIGN_RIGHT = 0x4;
    static constexpr int ALIGN_BOTTOM = 0x8;
    static constexpr int CENTER_HORIZONTAL = 0x10;
    static constexpr int CENTER_VERTICAL = 0x20;
    static constexpr int ABOVE = 0x40;
    static constexpr int BELOW = 0x80;
    static constexpr int LEFT_OF = 0x100;
    static constexpr int RIGHT_OF = 0x200;
    // Stored as ALIGN_TOP | ALIGN_LEFT with one anchor.
    static constexpr int ALIGN_TOP_LEFT = 0x10000000;

    G_RelativeLayoutParams(int width, int height, int x, int y);
    G_RelativeLayoutParams(const G_RelativeLayoutParams& other);
    G_RelativeLayoutParams& operator=(const G_RelativeLayoutParams& other);
    ~G_RelativeLayoutParams() override;

    // A null anchor is refused (false). A verb that already has a rule keeps
    // its first anchor; the answer is still true.
    bool addRule(int verb, G_View* anchor);
    const std::map<int, G_View*>& getRules() const { return mRules; }

    // Removes, from every relative params alive, each rule anchored on
    // `view`: called when the view dies, so no rule is left pointing at it.
    static void forgetAnchor(const G_View* view);

private:
    void enterAnchors();
    void leaveAnchors();

    std::map<int, G_View*> mRules;
};

class G_GridViewLayoutParams : public G_LayoutParams {
public:
    G_GridViewLayoutParams(int width, int height);
};

}  // namespace Korrin
