// client/ui/widgets/goods_cell.h
// The pieces the goods grids (shop, ornament shop, bag, storehouse) build
// their cells from. A cell is a transparent relative layout carrying grid
// parameters; the adapter finds its views again by local id, so the ids
// given here are the ones its getView looks for.
// Ownership follows the view tree. Window thread only, under the engine lock.
#pragma once

#include <string>

namespace Korrin {
class G_ABaseTexture;
class G_Button;
class G_GUIManager;
class G_MouseListener;
class G_RelativeLayout;
class G_TextView;
class G_View;
}  // namespace Korrin

// A transparent cell of `width` x `height` for a grid.
Korrin::G_RelativeLayout* newGoodsCell(int width, int height);

// Puts `button` into `cell` under the local `id`: `width` x `height`, along
// the cell's top, centred.
void addCellButton(Korrin::G_RelativeLayout* cell, Korrin::G_Button* button, int id, int width, int height);

// The bag's and the storehouse's 50 x 70 cell: a full-width picture button
// 50 high on top and the count, in red, centred at the foot.
Korrin::G_RelativeLayout* newCountCell(int buttonId, int countId);

// The transparent 100 x 32 box below `above`, centred in `cell`, that
// carries the cell's price lines.
Korrin::G_RelativeLayout* addPriceBox(Korrin::G_RelativeLayout* cell, Korrin::G_View* above);

// A price or state line of a cell: orange, 11 point, under the local `id`.
Korrin::G_TextView* newPriceText(int id);

// The price line of a single currency, centred in `box`.
Korrin::G_TextView* addSinglePrice(Korrin::G_RelativeLayout* box, int id);

// The money picture at the head of a cell's real-money `row`: 16 x 16,
// centred on the row, 20 in and 16 down from the top of `box`.
Korrin::G_View* addMoneyIcon(Korrin::G_RelativeLayout* row, Korrin::G_View* box, Korrin::G_ABaseTexture* picture);

// The real-money price line (local `id`) added to `parent`: centred on the
// `row`, `gap` pixels right of the money `icon`'s left edge.
Korrin::G_TextView* addMoneyLine(Korrin::G_RelativeLayout* parent, int id, Korrin::G_View* icon,
                                 Korrin::G_View* row, int gap);

// Shows or hides the cell's view of local `id`; nothing without one.
void setCellVisible(Korrin::G_View* cell, int id, bool visible);
// Sets the text of the cell's text view of local `id`; nothing without one.
void setCellText(Korrin::G_View* cell, int id, const std::string& text);

// A price in the game's currency ("<currency word> <amount>") and in real
// money (one decimal), as the cells and the purchase panels show them.
std::string currencyPriceText(int amount);
std::string realMoneyPriceText(float amount);

// The local ids of a cell's price lines: the single line, the line of the
// currency price beside a real-money price, and the real-money price with
// the row that carries it.
struct CellPriceIds {
    int single;
    int both;
    int money;
    int moneyRow;
};

// Which prices a cell shows.
enum class CellPrice { Currency, RealMoney, Both };

// Shows `currency` alone on the single line, `money` alone on the real-money
// row, or both (`currency` on its line beside the row), and hides the other
// lines. Only the lines shown get their text.
void showCellPrices(Korrin::G_View* cell, const CellPriceIds& ids, CellPrice shown, const std::string& currency,
                    const std::string& money);

// Gives the cell's button (local `buttonId`) the picture `file` of `dir`,
// registered, in place of its old one (unregistered), and `listener` in
// place of its old ones (deleted). A cell without the button deletes
// `listener` and registers nothing.
void dressCellButton(Korrin::G_GUIManager* gui, Korrin::G_View* cell, int buttonId, const std::string& dir,
                     const std::string& file, Korrin::G_MouseListener* listener);
