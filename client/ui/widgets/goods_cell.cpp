/*
 * Builds the views of a goods cell once and refills them as the cell's goods change. Construction
 * starts from newGoodsCell; the add functions then hang a button, a price box and price lines in
 * the cell, giving ids to those that are looked up later. Refilling keeps no pointers:
 * showCellPrices and dressCellButton find the views again through those ids, so both sides must
 * use the same numbers. A view named in a layout rule has to exist before the view placed against
 * it.
 */
#include "client/ui/widgets/goods_cell.h"

#include <cstdio>

#include "client/game/ui_texts.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/widgets/palette.h"

#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

}  // namespace

// The cell carries grid parameters because its parent is a grid, while the views inside it take P.
G_RelativeLayout* newGoodsCell(int width, int height) {
    auto* cell = new G_RelativeLayout();
    cell->setAlpha(0.0f);
    cell->setLayoutParams(new G_GridViewLayoutParams(width, height));
    return cell;
}

void addCellButton(G_RelativeLayout* cell, G_Button* button, int id, int width, int height) {
    button->setId(id);
    P* p = new P(width, height, 0, 0);
    p->addRule(P::ALIGN_TOP, cell);
    p->addRule(P::CENTER_HORIZONTAL, cell);
    cell->addView(button, p);
}

G_RelativeLayout* newCountCell(int buttonId, int countId) {
    G_RelativeLayout* cell = newGoodsCell(50, 70);
    // A width of -1 fills the cell, so the picture is 50 x 50 and leaves 20 of the cell's 70 for
    // the count.
    addCellButton(cell, new G_Button(), buttonId, -1, 50);

    auto* count = new G_TextView();
    count->setId(countId);
    count->setTextColor(kRed);
    P* p = new P(-2, -2, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, cell);
    p->addRule(P::ALIGN_BOTTOM, cell);
    cell->addView(count, p);
    return cell;
}

G_RelativeLayout* addPriceBox(G_RelativeLayout* cell, G_View* above) {
    auto* box = new G_RelativeLayout();
    box->setAlpha(0.0f);
    P* p = new P(100, 32, 0, 0);
    p->addRule(P::BELOW, above);
    p->addRule(P::CENTER_HORIZONTAL, cell);
    cell->addView(box, p);
    return box;
}

// The view has no parent yet; the caller must add it to one, as addSinglePrice and addMoneyLine
// do.
G_TextView* newPriceText(int id) {
    auto* t = new G_TextView();
    t->setId(id);
    t->setTextColor(kPriceOrange);
    t->setFontSize(11);
    return t;
}

G_TextView* addSinglePrice(G_RelativeLayout* box, int id) {
    G_TextView* single = newPriceText(id);
    P* p = new P(-2, -2, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, box);
    p->addRule(P::CENTER_VERTICAL, box);
    box->addView(single, p);
    return single;
}

G_View* addMoneyIcon(G_RelativeLayout* row, G_View* box, G_ABaseTexture* picture) {
    auto* icon = new G_View();
    icon->setTexture(picture);
    P* p = new P(16, 16, 0, 0);
    p->addRule(P::ALIGN_TOP, box);
    p->addRule(P::CENTER_VERTICAL, row);
    p->setMargin(20, 16, 0, 0);
    row->addView(icon, p);
    return icon;
}

G_TextView* addMoneyLine(G_RelativeLayout* parent, int id, G_View* icon, G_View* row, int gap) {
    G_TextView* money = newPriceText(id);
    // The left rule is set against the icon, not the row, so the gap includes the picture: with
    // the 16 wide icon a gap of 20 leaves 4 between picture and text.
    P* p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_LEFT, icon);
    p->addRule(P::CENTER_VERTICAL, row);
    p->mLeftMargin = gap;
    parent->addView(money, p);
    return money;
}

void setCellVisible(G_View* cell, int id, bool visible) {
    NetToGameViews::setVisible(NetToGameViews::child(cell, id), visible);
}

void setCellText(G_View* cell, int id, const std::string& text) {
    NetToGameViews::setText(NetToGameViews::child(cell, id), text);
}

std::string currencyPriceText(int amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", str_money_tip, amount);
    return text;
}

// Rounds to one decimal, so 2.96 gives "3.0". Even the largest float needs fewer than 64
// characters here.
std::string realMoneyPriceText(float amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.1f", amount);
    return text;
}

// Each case sets the visibility of all four views, so a reused cell comes out right whatever it
// showed before. A hidden line keeps its old text, which is why a text is set whenever its line is
// shown.
void showCellPrices(G_View* cell, const CellPriceIds& ids, CellPrice shown, const std::string& currency,
                    const std::string& money) {
    // The order counts: a line shown moves to the end of its group's drawing.
    switch (shown) {
    case CellPrice::Currency:
        setCellText(cell, ids.single, currency);
        setCellVisible(cell, ids.single, true);
        setCellVisible(cell, ids.both, false);
        // The price and its row are switched separately because addMoneyLine can put the text in a
        // parent other than the row.
        setCellVisible(cell, ids.money, false);
        setCellVisible(cell, ids.moneyRow, false);
        break;
    case CellPrice::RealMoney:
        setCellVisible(cell, ids.single, false);
        setCellVisible(cell, ids.both, false);
        setCellText(cell, ids.money, money);
        setCellVisible(cell, ids.money, true);
        setCellVisible(cell, ids.moneyRow, true);
        break;
    case CellPrice::Both:
        setCellVisible(cell, ids.single, false);
        setCellText(cell, ids.both, currency);
        setCellVisible(cell, ids.both, true);
        setCellText(cell, ids.money, money);
        setCellVisible(cell, ids.money, true);
        setCellVisible(cell, ids.moneyRow, true);
        break;
    }
}

void dressCellButton(G_GUIManager* gui, G_View* cell, int buttonId, const std::string& dir, const std::string& file,
                     G_MouseListener* listener) {
    G_View* button = cell->getViewById(buttonId);
    if (button == nullptr) {
        // The listener belongs to this function from the call on, so the caller must not delete it
        // on either path.
        delete listener;
        return;
    }
    G_ABaseTexture* picture = gui->registerTexture(dir.c_str(), file.c_str(), kTextureTypePng, true, 0);
    // The old picture has to be fetched before setTexture puts the new one in its place.
    if (G_ABaseTexture* old = button->getTexture()) gui->unregisterTexture(old, true, true);
    button->setTexture(picture);
    // Clearing comes first; done after the add, it would take the new listener away too.
    button->clearMouseListener();
    button->addMouseListener(listener);
}
