// client/ui/add_herbage_fill.h
// Filling the add-herbage dialog 5010 for a pen: the pen's grass against
// its capacity, the herbage the bag holds, and the spinner 5005 proposing
// how much to put in (the free room on my farm, at most 10 on a friend's,
// never more than the bag holds); a full pen shows its full mark instead of
// the spinner, and no herbage shows the no-herbage line with the shop
// button. Both the bag's herbage cell and the trough click's bag reply open
// the dialog through here.
// The spinner's parameter names the herbage by its bag key (never the
// record's address: a bag reply replaces the records); bagItemOfView reads
// it back. Window thread, inside the frame's engine lock.
#pragma once

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CBaseCrib;
struct BAGINFOR;

// Views of the add-herbage dialog.
constexpr int kAddHerbageDialogId = 5010;
constexpr int kAddHerbagePenTextId = 2001;
constexpr int kAddHerbageSpinnerLabelId = 2003;
constexpr int kAddHerbageNoneTextId = 2004;
constexpr int kAddHerbageNoneIconId = 2034;
constexpr int kAddHerbageShopButtonId = 2035;
constexpr int kAddHerbageFullMarkId = 2036;
constexpr int kAddHerbageFriendNoteId = 2037;
constexpr int kAddHerbageSpinnerId = 5005;
constexpr int kAddHerbageBagCountId = 5006;
// A friend's pen takes at most this much from one visit.
constexpr int kFriendHerbageLimit = 10;

// Fills and shows 5010 for `pen` with the bag's `herbage` (null: none).
void fillAddHerbagePanel(Korrin::G_GUIManager* gui, const CBaseCrib& pen, const BAGINFOR* herbage, bool myFarm);

// The bag record's key as a view's parameter (null clears it), and the
// record it names now; null (with a log line under `tag`) when none.
void setBagParam(Korrin::G_View* view, const BAGINFOR* item);
BAGINFOR* bagItemOfView(const Korrin::G_View* view, const char* tag);
