// client/ui/contacts/friend_rows.h
// What the friend-finding and importing-result lists share: the paging
// arithmetic and state of their adapters, the row skeleton (head picture,
// name, second text cut where the button begins, add button), the short
// display name, the head picture looked up by statue id and a player's
// picture, name and level.
// Window thread, inside the frame's engine lock (PagedAdapter::getCount
// takes it itself).
#pragma once

#include <string>

#include "engine/gui/grid_view.h"
#include "engine/gui/layouts.h"

namespace Korrin {
class G_GUIManager;
class G_TextView;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
struct FRIEND_FARM_INFOR;

namespace friend_rows {

// Local ids of a row's children.
constexpr int kHeadId = 1;
constexpr int kNameId = 2;
constexpr int kSecondTextId = 3;
constexpr int kButtonId = 4;
constexpr int kStatusTextId = 5;

// Pages needed for `size` records, a remainder counting as one more page.
int pageCountFor(int size, int pageSize);

// Rows shown on `page`: the page size, or every record left on the last
// page. Never more than the records left from the page's first index, so a
// page count that is stale after the list shrank cannot send a row past its
// end.
int rowsOnPage(int count, int page, int pageCount, int pageSize);

// The name as a row shows it: whole when it fits in 8 bytes, else the bytes
// that fit (never half a GBK character) followed by "...".
std::string shortName(const std::string& name);

// `text` as it fits in `width` pixels of `view`'s font: whole when it does,
// else the characters that fit (never half a GBK character) followed by
// "…", or "…" alone when no character does.
std::string fitText(const Korrin::G_TextView& view, const std::string& text, int width);

// A grid row. Its second text (a level or an e-mail) starts well to the
// right and the button sits at the right edge, so a long text would run
// under the button: each time the row is laid out, the text is cut where the
// button begins. The whole text stays with the row.
class Row : public Korrin::G_RelativeLayout {
public:
    void requestLayout() override;
    // Shows `text` in the second text view, cut to the button's edge once
    // the row has been laid out.
    void setSecondText(const std::string& text);
    const std::string& getSecondText() const { return mSecondText; }

private:
    void fitSecondText();

    std::string mSecondText;
};

// The row's second text: through Row::setSecondText for a Row, else set on
// the view as it is.
void setSecondText(Korrin::G_View* row, const std::string& text);

struct RowShape {
    int headSize;     // the head picture is square
    int buttonHeight;
    int buttonTopMargin;
};

// A 28-pixel grid row: head picture (1), name (2), second text (3) and the
// add button (4) whose click goes to a DialogEnterListener.
Row* createRow(const RowShape& shape, Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);

// Replaces the head view's picture by the statue's icon; a statue id the
// table lacks leaves the view without a picture.
void setHeadPicture(Korrin::G_GUIManager* gui, Korrin::G_View* head, int statueId);

// A player's head picture, short name and level ("%d级") in `row`.
void showPlayer(Korrin::G_GUIManager* gui, Korrin::G_View* row, const FRIEND_FARM_INFOR& player);

// A grid adapter over one list of the personal information pool, five rows
// a page. The reply handlers set the page count, the page arrows the
// current page; the records stay the pool's.
class PagedAdapter : public Korrin::G_ListAdapter {
public:
    static constexpr int kPageSize = 5;

    PagedAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

    // The rows of the current page, the list counted under the engine lock.
    int getCount() override;
    bool isEmpty() override { return listSize() == 0; }

    void setCurrentPage(int page) { currentPage = page; }
    int getCurrentPage() const { return currentPage; }
    void setPageCount(int count) { pageCount = count; }
    int getPageCount() const { return pageCount; }
    int getPageSize() const { return pageSize; }

protected:
    // The records of the list now shown.
    virtual int listSize() = 0;

    int currentPage = 0;
    int pageCount = 0;
    int pageSize = kPageSize;
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

}  // namespace friend_rows
