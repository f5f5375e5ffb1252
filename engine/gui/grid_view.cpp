// engine/gui/grid_view.cpp
#include "engine/gui/grid_view.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gui/layout_params.h"

namespace Korrin {

G_Adapter::~G_Adapter() {}
G_ListAdapter::~G_ListAdapter() {}

G_GridView::G_GridView() {
    mType = CONTROL_GRID_VIEW;
}

// A null adapter with update hides all children; without update the views stay as they are until
// updateByAdapter() runs.
void G_GridView::setAdapter(G_ListAdapter* adapter, bool update) {
    mAdapter = adapter;
    if (update) updateByAdapter();
}

void G_GridView::setPadding(int left, int right, int upper, int lower) {
    mPadding[LEFT] = left;
    mPadding[RIGHT] = right;
    mPadding[UPPER] = upper;
    mPadding[LOWER] = lower;
}

// The child is not taken over, so it remains the caller's. updateByAdapter() enters its items
// through addToLast() instead.
int G_GridView::addView(G_View*, G_LayoutParams*) {
    logPrint("UI ERROR: GridView do not support addView function, please use an adapter instead!", "%s", "");
    return -1;
}

void G_GridView::hideChild(G_View* child) {
    if (child->isVisible()) child->setVisible(false);
}

// Children are matched to positions in insertion order, hidden ones included. With 5 children and
// a count of 3, the first three are refilled and the last two hidden; with 3 children and a count
// of 5, two new views are requested.
void G_GridView::updateByAdapter() {
    if (mAdapter == nullptr || mAdapter->isEmpty()) {
        for (std::size_t i = 0; i < mInsertionOrder.size(); ++i) hideChild(mInsertionOrder[i]);
        return;
    }
    int position = 0;
    // By index: the adapter may change the grid while it fills a view.
    for (std::size_t i = 0; i < mInsertionOrder.size(); ++i) {
        G_View* child = mInsertionOrder[i];
        // The count is asked for again on each round, so a change made by getView() takes effect
        // at once.
        if (position < mAdapter->getCount()) {
            mAdapter->getView(position, child, this);
            if (!child->isVisible()) child->setVisible(true);
            ++position;
        } else {
            hideChild(child);
        }
    }
    for (; position < mAdapter->getCount(); ++position) {
        G_View* item = mAdapter->getView(position, nullptr, this);
        if (item == nullptr || item == this) {
            logPrint("G_GridView", "adapter gave no view for position %d, skipped", position);
            continue;
        }
        // A view is refused only if its parent still lists it as a child, since two groups would
        // then hold it. A parent that no longer lists it does not matter.
        G_ViewGroup* holder = item->getParent();
        if (holder != nullptr && holder != this && holder->isChild(item)) {
            logPrint("G_GridView", "adapter gave a view of another group for position %d, skipped", position);
            continue;
        }
        item->setParent(this);
        if (item->getLayoutParams() == nullptr) {
            item->setLayoutParams(new G_GridViewLayoutParams(G_LayoutParams::WRAP_CONTENT, G_LayoutParams::WRAP_CONTENT));
        }
        addToLast(item);
    }
    requestChildrenLayout();
}

void G_GridView::requestChildrenLayout() {
    if (!hasUsableColumns()) {
        // 0 or fewer than -1 would divide by zero or lay out nonsense: refused
        // the same way as the unsupported automatic count.
        logPrint("UI ERROR: GridView do support AUTO_FIT for now!", "%s", "");
        return;
    }
    const int n = mNumColumns;
    // mRowY and mLayoutIndex form the cursor that requestChildLayout() reads to place a child.
    // Both must still hold the current child's values during its layout, so they advance only
    // afterwards.
    mRowY = mPadding[UPPER];
    mLayoutIndex = 0;
    int tallest = 0;
    const int width = getWidth();
    // With width 320, 3 columns, spaces of 10 and side paddings of 5, this is (320 - 20 - 10) / 3
    // = 96; the 2 pixels left over stay unused.
    mCellWidth = (width - (n - 1) * mHorizontalSpace - mPadding[RIGHT] - mPadding[LEFT]) / n;
    for (std::size_t i = 0; i < mInsertionOrder.size(); ++i) {
        G_View* child = mInsertionOrder[i];
        child->requestLayout();
        const int h = child->getHeight();
        // With one column, column 0 is also the last, and the branches below would never move to
        // the next row.
        if (n == 1) {
            mRowY += mVerticalSpace + h;
        } else {
            const int column = mLayoutIndex % n;
            if (column == 0) {
                tallest = h;
            } else if (column == n - 1) {
                tallest = std::max(tallest, h);
                // The row advances by its tallest item: heights 20, 30 and 25 with a vertical
                // space of 4 move mRowY by 34.
                mRowY += mVerticalSpace + tallest;
            } else {
                tallest = std::max(tallest, h);
            }
        }
        ++mLayoutIndex;
    }
}

void G_GridView::requestChildLayout(G_View* child) {
    // The base class goes first, and the child's width and height are read after it.
    G_ViewGroup::requestChildLayout(child);
    if (!hasUsableColumns()) return;
    const int column = mLayoutIndex % mNumColumns;
    // With cells 96 wide, spaces of 10 and a left padding of 5, column 1 starts at 111. An item 40
    // wide then goes to 139 when centred and to 167 when set right.
    int x = column * (mHorizontalSpace + mCellWidth) + mPadding[LEFT];
    const int y = mRowY;
    const int w = child->getWidth();
    const int h = child->getHeight();
    if (mGravity == GRAVITY_RIGHT) {
        x += mCellWidth - w;
    } else if (mGravity == GRAVITY_CENTER) {
        x += (mCellWidth - w) / 2;
    }
    child->setRect(Rect(x, x + w, y + h, y));
}

}  // namespace Korrin
