/*
 * Puts the add-herbage dialog into one of three states (no herbage, full pen, or a spinner with a
 * proposed amount) and ties the spinner to the chosen goods. The state's texts and visibilities
 * are set first, then the goods' key is stored on the spinner, and the dialog is shown last. The
 * key packs type and id into the view's parameter, and reading it back looks the goods up in the
 * bag anew, so no record pointer is held in between.
 */
#include "client/ui/add_herbage_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "engine/core/log.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

// Type in the high word, id in the low word, and a mark bit so that a
// parameter of zero (nothing set) never reads as a key.
constexpr uint64_t kKeyMark = uint64_t(1) << 63;

void setVisible(G_GUIManager* gui, std::initializer_list<int> ids, bool visible) {
    for (int id : ids)
        if (G_View* v = gui->getViewById(id)) v->setVisible(visible);
}

void setText(G_GUIManager* gui, int id, const std::string& text) {
    if (auto* t = dynamic_cast<G_TextView*>(gui->getViewById(id))) t->setText(text);
}

std::string number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

}  // namespace

void fillAddHerbagePanel(G_GUIManager* gui, const CBaseCrib& pen, const BAGINFOR* herbage, bool myFarm) {
    char line[32];
    std::snprintf(line, sizeof line, "%d/%d", pen.mGrassNum, pen.mCapacity);
    setText(gui, kAddHerbagePenTextId, line);
    auto* spinner = dynamic_cast<G_SpinView*>(gui->getViewById(kAddHerbageSpinnerId));
    if (herbage != nullptr) {
        setText(gui, kAddHerbageBagCountId, number(herbage->mCount));
        // Set before the value below, so that a maximum left by an earlier filling is not in force
        // when the new value arrives.
        if (spinner) spinner->setMaxValue(static_cast<float>(herbage->mCount));
        // An overfilled pen counts as full too, so on my farm the room computed below is at least
        // 1.
        if (pen.mGrassNum >= pen.mCapacity) {
            setVisible(gui, {kAddHerbageFullMarkId}, true);
            setVisible(gui, {kAddHerbageSpinnerLabelId, kAddHerbageSpinnerId, kAddHerbageNoneTextId, kAddHerbageNoneIconId,
                             kAddHerbageShopButtonId, kAddHerbageFriendNoteId},
                       false);
        } else {
            // The dialog's views are reused from one opening to the next, so each of the three
            // states sets all seven optional views, the hidden ones included. A view added to one
            // state must be set in the others as well.
            setVisible(gui, {kAddHerbageNoneTextId, kAddHerbageNoneIconId, kAddHerbageShopButtonId, kAddHerbageFullMarkId},
                       false);
            setVisible(gui, {kAddHerbageFriendNoteId}, !myFarm);
            setVisible(gui, {kAddHerbageSpinnerId, kAddHerbageSpinnerLabelId}, true);
            // With 30 of 50 in my pen the room is 20: a bag of 12 proposes 12, a bag of 35
            // proposes 20. On a friend's farm the same bag of 35 proposes 10.
            const int room = myFarm ? pen.mCapacity - pen.mGrassNum : kFriendHerbageLimit;
            if (spinner) spinner->setValue(static_cast<float>(std::min(herbage->mCount, room)));
        }
    } else {
        setVisible(gui, {kAddHerbageNoneTextId, kAddHerbageNoneIconId, kAddHerbageShopButtonId}, true);
        setVisible(gui, {kAddHerbageFullMarkId, kAddHerbageSpinnerId, kAddHerbageSpinnerLabelId, kAddHerbageFriendNoteId},
                   false);
        setText(gui, kAddHerbageBagCountId, "0");
    }
    // Without herbage this clears the key, so the spinner does not go on naming the goods of an
    // earlier opening.
    setBagParam(spinner, herbage);
    setVisible(gui, {kAddHerbageDialogId}, true);
}

void setBagParam(G_View* view, const BAGINFOR* item) {
    if (view == nullptr) return;
    if (item == nullptr) {
        view->setParam(nullptr);
        return;
    }
    // Type 3 with id 7 gives 0x8000000300000007. The type is held to 31 bits to leave bit 63 to
    // the mark, and the id goes through uint32_t so that a negative one cannot spread its sign
    // into the type's half.
    const uint64_t word =
        kKeyMark | (uint64_t(uint32_t(item->mGoodsType) & 0x7FFFFFFFu) << 32) | uint32_t(item->mGoodsID);
    // The parameter is a number in a pointer's place and must never be dereferenced. The mark and
    // the type need a uintptr_t of 64 bits.
    view->setParam(reinterpret_cast<void*>(static_cast<uintptr_t>(word)));
}

BAGINFOR* bagItemOfView(const G_View* view, const char* tag) {
    const uint64_t word = view ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(view->getParam())) : 0;
    // A null view was read as zero above, so it ends here like a view whose parameter was cleared.
    if ((word & kKeyMark) == 0) {
        logPrint(tag, "no bag goods on view %d", view ? view->getId() : WRONG_ID);
        return nullptr;
    }
    const int type = static_cast<int>((word >> 32) & 0x7FFFFFFFu);
    const int id = static_cast<int>(static_cast<uint32_t>(word));
    BAGINFOR* item = CGameDataOcean::getInstance()->getBags()->getBagInfor(type, id);
    if (item == nullptr) logPrint(tag, "goods %d of type %d left the bag", id, type);
    return item;
}
