// client/game/user_input.cpp
#include "client/game/user_input.h"

#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"

// Keeps pending number entries as a stack and frees the heap words that finished requests own.
// PutIDEnterNum pushes an entry, the two getters read the top one without removing it, and
// ProcEnterNum pops it and turns the dialog's number into a click on a spin button. These four
// share mEnterNums and hold the engine lock for their whole body.
G_WinUserInput* G_WinUserInput::sInstance = nullptr;

namespace {

Korrin::G_SpinView* spinViewOf(const EnterNum_INF& entry) {
    // The cast gives null for a view of another kind as well as for no view, so callers test the
    // result.
    return dynamic_cast<Korrin::G_SpinView*>(Korrin::G_GUIManager::getInstance()->getViewById(entry.viewID));
}

}  // namespace

G_WinUserInput* G_WinUserInput::getInstance() {
    if (!sInstance) sInstance = new G_WinUserInput();
    return sInstance;
}

// The act is what tells the real type behind each void pointer, so an act that owns words needs
// its own case; under the default case the words stay untouched. Clearing them after the delete
// lets a second call on the same record do nothing.
void G_WinUserInput::releaseOwnedWords(NET_RET_INFO& info) {
    switch (info.act) {
    case PresentResult::kAct:
        delete static_cast<PresentResult*>(info.payload);
        info.payload = nullptr;
        break;
    case kActPenUpgrade:
        delete static_cast<int*>(info.extra);
        info.extra = nullptr;
        break;
    case kActMagicBox:
        delete static_cast<int*>(info.payload);
        delete static_cast<std::string*>(info.extra);
        info.payload = nullptr;
        info.extra = nullptr;
        break;
    default:
        break;
    }
}

G_WinUserInput::~G_WinUserInput() {
    // Records nobody handled still own their words.
    for (NET_RET_INFO& info : mNetRetInfos) releaseOwnedWords(info);
    if (sInstance == this) sInstance = nullptr;
}

void G_WinUserInput::setFarmerID(int id) {
    mFarmerID = static_cast<unsigned long long>(static_cast<long long>(id));
}

int G_WinUserInput::getLookAtEntity(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= mLookAtList.size()) return WRONG_ID;
    return mLookAtList[static_cast<std::size_t>(i)];
}

void G_WinUserInput::PutIDEnterNum(EnterNum_INF entry) {
    Korrin::EngineLockGuard lock;
    mEnterNums.push_back(entry);
}

int G_WinUserInput::GetInputCtrlID() {
    Korrin::EngineLockGuard lock;
    return mEnterNums.empty() ? WRONG_ID : mEnterNums.back().viewID;
}

int G_WinUserInput::GetInputCtrlValue() {
    Korrin::EngineLockGuard lock;
    if (mEnterNums.empty()) return WRONG_ID;
    Korrin::G_SpinView* spin = spinViewOf(mEnterNums.back());
    return spin ? static_cast<int>(spin->getValue()) : WRONG_ID;
}

void G_WinUserInput::ProcEnterNum(int n) {
    Korrin::EngineLockGuard lock;
    if (mEnterNums.empty()) {
        Korrin::logPrint("ProcEnterNum", "no number entry pending");
        return;
    }
    const EnterNum_INF entry = mEnterNums.back();
    // Removed before the spin is looked up, so that an entry whose view is gone does not stay on
    // top and hide the ones below it.
    mEnterNums.pop_back();
    Korrin::G_SpinView* spin = spinViewOf(entry);
    if (!spin) {
        Korrin::logPrint("ProcEnterNum", "no spin view %d", entry.viewID);
        return;
    }
    const int step = entry.viewID == kGrassSpinViewID ? 50 : entry.viewID == kFiveStepSpinViewID ? 5 : 1;
    // The spin's own button handling brings the value to n and updates its
    // panel at the next frame.
    Korrin::G_View* button;
    // With a limit of 100 and a step of 1, n = 30 sets the spin to 31 and clicks decrease; the
    // grass spin would be set to 80. At n = 100 the value is set to 100 itself and increase is
    // clicked.
    if (n < entry.limit || entry.viewID == kAlwaysDecreaseSpinViewID || entry.viewID == kFiveStepSpinViewID) {
        spin->setValue(static_cast<float>(n + step));
        button = spin->GetSubButton();
    } else {
        spin->setValue(static_cast<float>(n));
        button = spin->GetAddButton();
    }
    if (!button) return;
    Korrin::G_EventManager::getInstance()->postEvent(
        new Korrin::G_MouseEvent(Korrin::EVENT_MOUSE_CLICKED, button, 0, 0));
}
