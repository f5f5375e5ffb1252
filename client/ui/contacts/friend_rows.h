// client/ui/contacts/friend_rows.h
// What the friend-finding and importing-result lists share: the paging
// arithmetic, the row skeleton (head picture, name, second text, add button),
// the short display name and the head picture looked up by statue id.
// Window thread, inside the frame's engine lock.
#pragma once

#include <string>

namespace Korrin {
class G_GUIManager;
class G_RelativeLayout;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;

namespace friend_rows {

// Local ids of a row's children.
constexpr int kHeadId = 1;
constexpr int kNameId = 2;
constexpr int kSecondTextId = 3;
constexpr int kButtonId = 4;
constexpr int kStatusTextId = 5;

// Pages needed for `size` records, a remainder counting as one more page.
int pageCountFor(int size, int pageSize);

// Rows shown on `page`: the page size, or what is left on the last page.
// Never more than the records left from the page's first index, so a page
// count that is stale after the list shrank cannot send a row past its end.
int rowsOnPage(int count, int page, int pageCount, int pageSize);

// The name as a row shows it: whole when it fits in 8 bytes, else the bytes
// that fit (never half a GBK character) followed by "...".
std::string shortName(const std::string& name);

struct RowShape {
    int headSize;     // the head picture is square
    int buttonHeight;
    int buttonTopMargin;
};

// A 28-pixel grid row: head picture (1), name (2), second text (3) and the
// add button (4) whose click goes to a DialogEnterListener.
Korrin::G_RelativeLayout* createRow(const RowShape& shape, Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);

// Replaces the head view's picture by the statue's icon; a statue id the
// table lacks leaves the view without a picture.
void setHeadPicture(Korrin::G_GUIManager* gui, Korrin::G_View* head, int statueId);

}  // namespace friend_rows
