// client/ui/list_results.h
// What the handlers of list replies share: pages of a fixed size, the page
// indicator "%d/%d" (shown page counted from 1), and the failure path of a
// list the player waits for (the fallback toast, then the loading effect
// stopped). Window thread, inside the frame's engine lock.
#pragma once

namespace Korrin {
class G_GUIManager;
class G_TextView;
}  // namespace Korrin

class NetUIControl;
struct NET_RET_INFO;

// Page sizes of the paged lists.
constexpr int kStorePageSize = 6;
constexpr int kBagPageSize = 6;
constexpr int kHarvestPageSize = 6;
constexpr int kLogPageSize = 8;
constexpr int kLeaveMessagePageSize = 5;
constexpr int kRankingPageSize = 5;

// Pages of `items` records, `pageSize` a page, rounded up; at least 1, so
// an empty list reads "1/1". A page size below 1 counts as 1.
int listPageCount(int items, int pageSize);

// The page after (`forward`) or before `page` among `pages`, wrapping at
// both ends; a page past the end steps to the first or the last.
int steppedPage(int page, int pages, bool forward);

// "%d/%d" with `page` + 1 and `pages` (page counted from 0), written into
// the text view of that id and shown. Null (nothing written) when the id
// is no text view.
Korrin::G_TextView* showPageText(Korrin::G_GUIManager* gui, int viewId, int page, int pages);

// A list reply that failed: the handler's fallback toast (the busy text
// for 10004, the server's own text for 10090, the network-error text
// otherwise), then the loading effect 1199 stopped.
void failListLoad(NetUIControl* ui, NET_RET_INFO* record);
