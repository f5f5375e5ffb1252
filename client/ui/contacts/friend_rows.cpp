/*
 * Builds and fills the rows of the friend lists and works out how many of them a page shows. A row
 * is made once by createRow with fixed child ids, and the fill functions then find its children by
 * those ids, so a row can be reused for another record. The second text is kept whole in the row
 * and cut again from that copy at each layout, because the button's edge is known only once the
 * row is placed. An adapter counts its list under the engine lock and derives the page's rows from
 * that count.
 */
#include "client/ui/contacts/friend_rows.h"

#include <algorithm>
#include <cstdio>

#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/statues_pool.h"
#include "client/game/text_converters.h"
#include "client/game/ui_texts.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace friend_rows {

namespace {

constexpr int kNameBudget = 8;
constexpr int kRowHeight = 28;
// Spelled as its two GBK bytes, so the string does not depend on the encoding of the source.
constexpr char kEllipsis[] = "\xA1\xAD";  // …

// The caller may still set margins on the result before handing it to addView.
G_RelativeLayoutParams* placed(int width, int height, int verbX, G_View* anchorX, int verbY, G_View* anchorY) {
    auto* params = new G_JRelativeLayoutParams(width, height, 0, 0);
    params->addRule(verbX, anchorX);
    params->addRule(verbY, anchorY);
    return params;
}

}  // namespace

int pageCountFor(int size, int pageSize) {
    if (size <= 0 || pageSize <= 0) return 0;
    // 10 records at 5 a page make 2 pages, 11 make 3. Adding the remainder separately cannot
    // overflow, as rounding up by size + pageSize - 1 could.
    return size / pageSize + (size % pageSize != 0 ? 1 : 0);
}

int rowsOnPage(int count, int page, int pageCount, int pageSize) {
    if (count <= 0 || page < 0 || pageSize <= 0) return 0;
    // With 12 records at 5 a page, page 2 has 12 - 10 = 2 left, and a stale page 3 gives -3 and so
    // no rows. The wide type keeps the product of page and page size from overflowing.
    const long long left = static_cast<long long>(count) - static_cast<long long>(pageSize) * page;
    if (left <= 0) return 0;
    // The last page holds every record left: the potential-friends batch is
    // one page, however many players the server sent.
    if (page == pageCount - 1) return static_cast<int>(left);
    // Also the way out while the page count is still 0, since no page is then the last one.
    return static_cast<int>(std::min<long long>(left, pageSize));
}

std::string shortName(const std::string& name) {
    int characters = 0;
    const int fits = gbkByteCount(characters, name.data(), static_cast<int>(name.size()), kNameBudget);
    if (fits >= static_cast<int>(name.size())) return name;
    // The dots come on top of the 8-byte budget, so a cut name can take 11 bytes.
    return name.substr(0, static_cast<std::size_t>(fits)) + "...";
}

std::string fitText(const G_TextView& view, const std::string& text, int width) {
    if (view.lineWidth(text) <= width) return text;
    // The ellipsis gets its width first. With 100 pixels, an ellipsis of 12 and characters of 8,
    // the room is 88: eleven characters fit and the twelfth ends the loop. If the ellipsis alone
    // is too wide, the room is negative and no character is taken.
    const int room = width - view.lineWidth(kEllipsis);
    std::size_t end = 0;
    int used = 0;
    while (end < text.size()) {
        // In GBK a byte below 0x80 stands alone and any other begins a pair, so stepping this way
        // from the start never lands in the middle of a character.
        const std::size_t length = static_cast<unsigned char>(text[end]) < 0x80 ? 1 : 2;
        // A first byte whose partner is missing at the end of the text is dropped.
        if (end + length > text.size()) break;
        const int glyph = view.lineWidth(text.substr(end, length));
        if (used + glyph > room) break;
        used += glyph;
        end += length;
    }
    return text.substr(0, end) + kEllipsis;
}

void Row::requestLayout() {
    // The base class lays out first, because the cut is measured from the resulting rectangles.
    G_RelativeLayout::requestLayout();
    fitSecondText();
}

void Row::setSecondText(const std::string& text) {
    // Each cut starts from this whole copy. Cutting the text already shown would lose characters
    // for good, even if the row later became wider.
    mSecondText = text;
    fitSecondText();
}

void Row::fitSecondText() {
    auto* text = dynamic_cast<G_TextView*>(getViewById(kSecondTextId));
    G_View* button = getViewById(kButtonId);
    if (text == nullptr) return;
    std::string shown = mSecondText;
    // A row not laid out yet has no edges to measure: it shows the whole text
    // until the grid places it.
    const Rect& own = getAbsoluteRect();
    if (button != nullptr && own.x2 > own.x1) {
        // The room runs from the text's left edge to the button's: a text at 110 and a button at
        // 300 leave 190 pixels. Without a button there is nothing to run under, and the text stays
        // whole.
        const int room = button->getAbsoluteRect().x1 - text->getAbsoluteRect().x1;
        shown = fitText(*text, mSecondText, room);
    }
    text->setText(shown);
}

void setSecondText(G_View* row, const std::string& text) {
    if (auto* own = dynamic_cast<Row*>(row)) {
        own->setSecondText(text);
    } else if (auto* view = dynamic_cast<G_TextView*>(row->getViewById(kSecondTextId))) {
        view->setText(text);
    }
}

Row* createRow(const RowShape& shape, G_GUIManager* gui, CFarmScriptInterface* farm) {
    using P = G_RelativeLayoutParams;
    auto* row = new Row();
    row->setLayoutParams(new G_GridViewLayoutParams(G_LayoutParams::FILL_PARENT, kRowHeight));
    row->setAlpha(0.0f);

    // The head is created first because the name and the second text are anchored to it.
    auto* head = new G_View();
    head->setId(kHeadId);
    P* headParams = placed(shape.headSize, shape.headSize, P::ALIGN_LEFT, row, P::ALIGN_TOP, row);
    headParams->mLeftMargin = 4;
    headParams->mTopMargin = 4;
    row->addView(head, headParams);

    auto* name = new G_TextView();
    name->setId(kNameId);
    name->setTextColor(kGrey);
    P* nameParams = placed(P::WRAP_CONTENT, P::WRAP_CONTENT, P::ALIGN_LEFT, row, P::RIGHT_OF, head);
    nameParams->mLeftMargin = 5;
    nameParams->mTopMargin = 10;
    row->addView(name, nameParams);

    auto* second = new G_TextView();
    second->setId(kSecondTextId);
    second->setTextColor(kGrey);
    // Anchored to the head like the name, not to the name itself, so levels and addresses line up
    // in one column however long the names are.
    P* secondParams = placed(P::WRAP_CONTENT, P::WRAP_CONTENT, P::ALIGN_LEFT, row, P::RIGHT_OF, head);
    secondParams->mLeftMargin = 110;
    secondParams->mTopMargin = 10;
    row->addView(second, secondParams);

    auto* button = new G_JButton(str_add_friend);
    button->setId(kButtonId);
    button->addMouseListener(new DialogEnterListener(gui, farm));
    P* buttonParams = placed(60, shape.buttonHeight, P::ALIGN_RIGHT, row, P::ALIGN_TOP, row);
    buttonParams->mTopMargin = shape.buttonTopMargin;
    buttonParams->mRightMargin = 15;
    row->addView(button, buttonParams);
    return row;
}

void setHeadPicture(G_GUIManager* gui, G_View* head, int statueId) {
    if (head == nullptr) return;
    if (G_ABaseTexture* old = head->getTexture()) {
        // The view lets go of the old picture before it is unregistered, so it never points at a
        // texture already given up. This happens before the lookup, so a reused row cannot keep
        // the previous player's picture when the new statue is not found.
        head->setTexture(nullptr);
        gui->unregisterTexture(old, true, true);
    }
    const STATUE* statue = StatuesPool::getInstance()->getIconPathByID(statueId);
    if (statue == nullptr) return;
    head->setTexture(gui->registerTexture(statue->pictureDir.c_str(), statue->iconFile.c_str(), kTextureTypePng, true, 0));
}

void showPlayer(G_GUIManager* gui, G_View* row, const FRIEND_FARM_INFOR& player) {
    setHeadPicture(gui, row->getViewById(kHeadId), player.statueID);
    if (auto* name = dynamic_cast<G_TextView*>(row->getViewById(kNameId))) name->setText(shortName(player.displayName));
    char level[32];
    // The longest int takes 11 characters, so with the two-byte suffix and the terminator 14 of
    // the 32 bytes are enough.
    std::snprintf(level, sizeof level, "%d\xBC\xB6", player.level());  // 级
    setSecondText(row, level);
}

int PagedAdapter::getCount() {
    int count = 0;
    {
        // The lock covers only the reading of the shared list. The arithmetic after the block
        // works on the local count and the adapter's own paging fields.
        EngineLockGuard lock(mFarm->getDataOceanManager()->getLock());
        count = listSize();
    }
    return rowsOnPage(count, currentPage, pageCount, pageSize);
}

}  // namespace friend_rows
