// client/ui/social/friend_sort_adapter.h
// The friend rankings panel's shared words: its view ids, the six ranking
// kinds, and FriendSortAdapter, which turns the stored entries of one kind
// into grid rows (rank, head picture, name, ranked value), five at most,
// from its first shown entry (0 or 5: the two pages).
// The adapter reads CPersonalInforPool each time the grid asks, so it never
// holds an entry the pool may free; it counts at most the entries really
// stored, whatever the ranking's header says. It is owned by the tab
// listener that made it; the grid does not own it.
// Window thread, inside the frame; getCount takes the engine lock itself.
#pragma once

#include <string>

#include "client/ui/list_results.h"
#include "engine/gui/grid_view.h"
#include "protocol/statues.h"

namespace Korrin {
class G_GUIManager;
}

class CFarmScriptInterface;
struct FRIEND_SORT_INFOR;

// The kinds a ranking is asked for, stored under and shown as.
enum class FriendSortType : int {
    Level = 1,
    Money = 2,
    Animal = 3,
    Goodness = 4,
    Evil = 5,
    Friendness = 6,
};

// Views of the rankings panel that its listeners and the reply handler reach.
constexpr int kSortPanelId = 9000;
constexpr int kSortTitleId = 9001;
constexpr int kSortLevelTabId = 9002;
constexpr int kSortMoneyTabId = 9003;
constexpr int kSortAnimalTabId = 9004;
constexpr int kSortFriendnessTabId = 9005;
constexpr int kSortLevelPageId = 9006;
constexpr int kSortLevelOwnRankId = 9007;
constexpr int kSortLevelGridId = 9008;
constexpr int kSortLevelPageTextId = 9012;
constexpr int kSortAnimalNumberId = 9013;
constexpr int kSortFriendPageTextId = 9014;
constexpr int kSortMoneyPageId = 9015;
constexpr int kSortMoneyOwnRankId = 9016;
constexpr int kSortMoneyGridId = 9017;
constexpr int kSortMoneyPageTextId = 9019;
constexpr int kSortAnimalPageId = 9020;
constexpr int kSortAnimalNoticeId = 9021;
constexpr int kSortAnimalTitleId = 9022;
constexpr int kSortAnimalIconId = 9023;
constexpr int kSortAnimalOwnCountId = 9024;
constexpr int kSortAnimalGridId = 9025;
constexpr int kSortAnimalOwnRankId = 9026;
constexpr int kSortFriendPageId = 9030;
constexpr int kSortFriendNoticeId = 9031;
constexpr int kSortFriendTitleId = 9032;
constexpr int kSortFriendStatueId = 9033;
constexpr int kSortFriendOwnRankId = 9034;
constexpr int kSortFriendGridId = 9035;

// Rows a grid shows at once (the ranking page size); a ranking has at most
// two such pages.
constexpr int kSortRowsPerPage = kRankingPageSize;

class FriendSortAdapter : public Korrin::G_ListAdapter {
public:
    // Local ids of a row's children.
    static constexpr int kRankId = 1;
    static constexpr int kPictureId = 2;
    static constexpr int kNameId = 3;
    static constexpr int kValueId = 4;
    static constexpr int kRowHeight = 28;

    FriendSortAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int first, int sortType);
    ~FriendSortAdapter() override;
    FriendSortAdapter(const FriendSortAdapter&) = delete;
    FriendSortAdapter& operator=(const FriendSortAdapter&) = delete;

    // The rows from the first shown entry: at most five, never more than the
    // header counts nor than the pool really holds; 0 at or past the end.
    int getCount() override;
    // The row of `position`: `row` filled again, or a new row.
    Korrin::G_View* getView(int position, Korrin::G_View* row, Korrin::G_GridView* grid) override;
    // No header of the kind, or a header of no entries.
    bool isEmpty() override;

    int getFirst() const { return first; }
    void setFirst(int entry) { first = entry; }
    int getSortType() const { return sortType; }
    void setSortType(int type) { sortType = type; }

    // The name a row shows for an entry: the phone directory's name, else
    // the nickname (both cut to 8 bytes with "..."), else the phone number
    // with its 4th to 7th bytes masked when it is longer than 7 bytes.
    static std::string displayName(const FRIEND_SORT_INFOR& entry, const std::string& directoryName);

private:
    Korrin::G_View* createRow(int position);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    int first;
    int sortType;
};
