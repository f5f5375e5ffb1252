// client/ui/trade/buy_history_adapter.cpp
#include "client/ui/trade/buy_history_adapter.h"

#include "client/game/personal_infor_pool.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/trade_replies.h"
#include "client/ui/widgets/palette.h"
#include "engine/gui/widget/text_view.h"

namespace {

constexpr int kRowId = 2;
constexpr int kRowFontSize = 11;

}  // namespace

BuyHistoryAdapter::BuyHistoryAdapter(Korrin::G_GUIManager* gui,
                                     const std::list<Korrin::tag_BUY_HISTORY_ITEM*>& records)
    : mGUIManager(gui) {
    // Skipping nulls closes the gap in positions: for A, null, B the rows are A at 0 and B at 1.
    // It also lets rowText use a record without a null test.
    for (const Korrin::tag_BUY_HISTORY_ITEM* record : records)
        if (record) mRecords.push_back(new Korrin::tag_BUY_HISTORY_ITEM(*record));
}

// The adapter owns its copies; copying the adapter is deleted, so no record is freed twice.
BuyHistoryAdapter::~BuyHistoryAdapter() {
    for (Korrin::tag_BUY_HISTORY_ITEM* record : mRecords) delete record;
}

std::string BuyHistoryAdapter::rowText(int position) const {
    if (position < 0 || position >= static_cast<int>(mRecords.size())) return std::string();
    Korrin::tag_BUY_HISTORY_ITEM* record = mRecords[static_cast<std::size_t>(position)];
    char when[CPersonalInforPool::kLogTextCapacity] = {};
    const char* friendly = CPersonalInforPool::getInstance()->decodeCharToTime(when, record->time);
    // A null time text becomes an empty string, since building a std::string from null is
    // undefined.
    return std::string(friendly ? friendly : "") + " " + NetToGameInterface::decodeUTF8(record->name.c_str());
}

Korrin::G_View* BuyHistoryAdapter::getView(int position, Korrin::G_View* reuse, Korrin::G_GridView*) {
    if (position < 0 || position >= static_cast<int>(mRecords.size())) return nullptr;
    // The cast gives null both for no view and for a view of another type, so one test covers
    // both.
    auto* row = dynamic_cast<Korrin::G_TextView*>(reuse);
    if (!row) {
        row = new Korrin::G_TextView();
        row->setStyle(Korrin::TEXT_STYLE_MULTI_LINE);
        row->setId(kRowId);
        row->setTextColor(kPriceOrange);
        row->setFontSize(kRowFontSize);
    }
    // Set for new and reused rows alike; otherwise a reused row would keep its former record's
    // text.
    row->setText(rowText(position));
    return row;
}
