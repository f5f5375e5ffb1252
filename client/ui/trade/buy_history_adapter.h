// client/ui/trade/buy_history_adapter.h
// BuyHistoryAdapter: the rows of the purchase-history grid, one per purchase
// of the page the server sent: the purchase time in its friendly form and
// the goods name. It keeps copies of the records, so the reply that brought
// them may go. Made by NetToGameInterface::buyHistory; the grid does not own
// it. Used under the engine lock (the frame and the reply's thread).
#pragma once

#include "engine/gui/grid_view.h"

#include <list>
#include <string>
#include <vector>

namespace Korrin {
class G_GUIManager;
struct tag_BUY_HISTORY_ITEM;
}  // namespace Korrin

class BuyHistoryAdapter : public Korrin::G_ListAdapter {
public:
    // Copies the records, in their order; null entries are left out.
    BuyHistoryAdapter(Korrin::G_GUIManager* gui, const std::list<Korrin::tag_BUY_HISTORY_ITEM*>& records);
    ~BuyHistoryAdapter() override;
    BuyHistoryAdapter(const BuyHistoryAdapter&) = delete;
    BuyHistoryAdapter& operator=(const BuyHistoryAdapter&) = delete;

    int getCount() override { return static_cast<int>(mRecords.size()); }
    // The row of the record at `position`: `reuse` refilled, or a new text
    // view; null for a position outside the records.
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override { return mRecords.empty(); }

    // The text of a row: "<friendly time> <goods name in GBK>".
    std::string rowText(int position) const;
    Korrin::G_GUIManager* guiManager() const { return mGUIManager; }

private:
    Korrin::G_GUIManager* mGUIManager;
    std::vector<Korrin::tag_BUY_HISTORY_ITEM*> mRecords;
};
