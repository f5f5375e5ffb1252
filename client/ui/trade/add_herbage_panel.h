// client/ui/trade/add_herbage_panel.h
// The add-herbage panel 5010: herbage from the bag into the trough of the
// shown farm's pen. Its filler (used by the bag reply after a click on the
// pen, and by the bag's item listener) and the listeners of its add and
// close buttons and of its amount field 5005.
// The field's parameter names the herbage by its goods id, never by a bag
// record's address (a bag reply replaces the records); the listeners look
// the bag up when clicked, and take the herbage goods 40006 when the field
// names none (so any opener's parameter is safe).
// Window thread, inside the frame's engine lock; the feed request is queued.
#pragma once

#include "protocol/goods_types.h"
#include "client/ui/widgets/quantity_field.h"

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
struct BAGINFOR;

constexpr int kAddHerbageTitleId = 5009;
constexpr int kAddHerbageOkId = 5008;
constexpr int kAddHerbagePictureId = 5007;
constexpr int kAddHerbageFieldId = 5005;
constexpr int kAddHerbageCountLabelId = 2003;
constexpr int kAddHerbageBonusHintId = 2037;
constexpr int kAddHerbageTroughId = 2001;
constexpr int kAddHerbageBagCountId = 5006;
constexpr int kAddHerbageNameId = 5004;
constexpr int kAddHerbageShopButtonId = 2035;
constexpr int kAddHerbageNoneLeftId = 2004;
constexpr int kAddHerbageNoneLeftSecondId = 2034;
constexpr int kAddHerbageFullHintId = 2036;
// The herbage goods and the bag type it is kept under.
constexpr int kHerbageGoodsId = 40006;
// The pen whose trough the panel fills.
constexpr int kHerbagePenKey = 0;
// On a friend's farm the amount starts at most here.
constexpr int kFriendFarmHerbage = 10;

// Fills the panel for the pen's trough and the bag's herbage record
// `herbage` (null: the bag holds none, which shows the line with the shop
// button) and shows it: the trough's fill, the herbage in the bag, the
// amount field (the free room on the own farm, at most 10 on a friend's)
// or the hint that the trough is full. False, changing nothing, when the
// farm has no pen.
bool showAddHerbagePanel(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, const BAGINFOR* herbage);

// The goods id field 5005 names; 0 when it names none.
int addHerbageGoodsOf(const Korrin::G_View* field);

// The panel's listeners, on the amount field 5005.
class AddHerbageListener : public QuantityDialogListener {
public:
    AddHerbageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : QuantityDialogListener(gui, farm, kAddHerbageFieldId) {}
};

// The add button 5008: with herbage in the bag and room in the trough,
// queues the feed request (2015) for the field's amount; always closes.
class ADD_Herbage_OKListener : public AddHerbageListener {
public:
    using AddHerbageListener::AddHerbageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The close button: hides 5010.
class ADD_Herbage_CANCEL_Listener : public AddHerbageListener {
public:
    using AddHerbageListener::AddHerbageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The field's plus arrow: the field's own step and maximum are enough.
class _Add_Herbage_SpinAddListener : public AddHerbageListener {
public:
    using AddHerbageListener::AddHerbageListener;
    void mouseClicked(const Korrin::G_MouseEvent&) override {}
};

// The field's minus arrow (also the number entry's way in): keeps the
// amount within the herbage the bag holds now.
class _Sub_Herbage_SpinSubListener : public AddHerbageListener {
public:
    using AddHerbageListener::AddHerbageListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
