// engine/gui/grid_view.h
// G_GridView: a page of items in rows of a fixed number of columns. Its
// children come only from a G_ListAdapter, which the game implements: the
// grid reuses the item views it has, hides the surplus, asks for new ones
// when it has too few, and lays them out in cells. Item views are never
// deleted by a refresh.
// Ownership: the grid owns its item views (as any group); the adapter is not
// owned. No lock: callers hold the engine lock.
#pragma once

#include "engine/gui/view_group.h"

namespace Korrin {

class G_GridView;

class G_Adapter {
public:
    virtual ~G_Adapter();
    // Number of items to show now.
    virtual int getCount() = 0;
    // (position, view to reuse or null, grid): fills the reused view, or
    // creates and returns a new item view.
    virtual G_View* getView(int position, G_View* reuse, G_GridView* grid) = 0;
    virtual bool isEmpty() = 0;
};

class G_ListAdapter : public G_Adapter {
public:
    ~G_ListAdapter() override;
};

class G_GridView : public G_ViewGroup {
public:
    static constexpr int AUTO_FIT = -1;
    // Indexes of the padding.
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int UPPER = 2;
    static constexpr int LOWER = 3;
    // Gravity values that place an item in its cell; any other is left.
    static constexpr int GRAVITY_RIGHT = 2;
    static constexpr int GRAVITY_CENTER = 4;

    G_GridView();

    // Stores the adapter; with `update`, refreshes at once.
    void setAdapter(G_ListAdapter* adapter, bool update);
    G_ListAdapter* getAdapter() { return mAdapter; }
    void updateByAdapter();

    // Columns per row; must be 1 or more before layout.
    void setNumColumns(int columns) { mNumColumns = columns; }
    int getNumColumns() const { return mNumColumns; }
    void setHorizontalSpace(int space) { mHorizontalSpace = space; }
    void setVerticalSpace(int space) { mVerticalSpace = space; }
    void setGravity(int gravity) { mGravity = gravity; }
    void setPadding(int left, int right, int upper, int lower);
    int getCellWidth() const { return mCellWidth; }

    // Refused: items come from the adapter.
    int addView(G_View* child, G_LayoutParams* params) override;
    void requestChildrenLayout() override;
    void requestChildLayout(G_View* child) override;

private:
    // 1 or more: a usable number of columns.
    bool hasUsableColumns() const { return mNumColumns >= 1; }
    void hideChild(G_View* child);

    int mNumColumns = AUTO_FIT;
    int mHorizontalSpace = 0;
    int mVerticalSpace = 0;
    int mGravity = GRAVITY_CENTER;
    int mPadding[4] = {0, 0, 0, 0};
    G_ListAdapter* mAdapter = nullptr;
    int mLayoutIndex = 0;
    int mRowY = 0;
    int mCellWidth = 0;
};

}  // namespace Korrin
