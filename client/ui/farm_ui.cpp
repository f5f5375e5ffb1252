/*
 * Builds the farm's interface once under a single root view and then looks after it frame by
 * frame. createUI loads the fonts, makes the root, runs the table of builders in order and adds
 * the first-time panels where needed. LogicProcess does its work only once a root view exists, and
 * passes control to the panel logic, the friend strip, the encouragement and the toasts. One
 * shared instance holds the farm, the GUI manager and the root that these steps use.
 */
#include "client/ui/farm_ui.h"

#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/ui/dialogs/beginner_tips.h"
#include "client/ui/farm_fonts.h"
#include "client/ui/farm/panel_logic.h"
#include "client/ui/social/encourage_panel.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/widgets/panel_widgets.h"
#include "client/ui/widgets/toast_spot.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"

using namespace Korrin;

CFarmUI* CFarmUI::sInstance = nullptr;
// Static, so a journal can be installed before the instance exists; while it is empty, the build
// steps go unrecorded.
std::function<void(const std::string&)> CFarmUI::sJournal;

// The order here is the build order and so also decides which panels draw over others; moving a
// row can change what covers what. The names serve the journal only.
const CFarmUI::Builder CFarmUI::kBuilders[] = {
    {"createUIShop", &CFarmUI::createUIShop},
    {"createUIStorage", &CFarmUI::createUIStorage},
    {"createUIBag", &CFarmUI::createUIBag},
    {"createUILeftUpper", &CFarmUI::createUILeftUpper},
    {"createUIRightUpper", &CFarmUI::createUIRightUpper},
    {"createUIRightUpperExtends", &CFarmUI::createUIRightUpperExtends},
    {"createUIFriendList", &CFarmUI::createUIFriendList},
    {"createUILowerOwn", &CFarmUI::createUILowerOwn},
    {"createUILowerFriend", &CFarmUI::createUILowerFriend},
    {"createUILowerExtends", &CFarmUI::createUILowerExtends},
    {"createUIToastTips", &CFarmUI::createUIToastTips},
    {"createUIToastExperience", &CFarmUI::createUIToastExperience},
    {"createUILoadingEffect", &CFarmUI::createUILoadingEffect},
    {"createUIDialogs", &CFarmUI::createUIDialogs},
    {"createUIAnimalInfo", &CFarmUI::createUIAnimalInfo},
    {"createUISteal", &CFarmUI::createUISteal},
    {"createUIGain", &CFarmUI::createUIGain},
    {"createUIDrug", &CFarmUI::createUIDrug},
    {"createUICure", &CFarmUI::createUICure},
    {"createUIGanchan", &CFarmUI::createUIGanchan},
    {"createUIBuyAnimal", &CFarmUI::createUIBuyAnimal},
    {"createUIBuyHerbage", &CFarmUI::createUIBuyHerbage},
    {"createUIAddHerbage", &CFarmUI::createUIAddHerbage},
    {"createUIPersonalInfo", &CFarmUI::createUIPersonalInfo},
    {"createUISortFriends", &CFarmUI::createUISortFriends},
    {"createUISellAllAnimation", &CFarmUI::createUISellAllAnimation},
    {"createUISellAnimal", &CFarmUI::createUISellAnimal},
    {"createUIToastUpdateTip", &CFarmUI::createUIToastUpdateTip},
    {"createUIToastUpdatePic", &CFarmUI::createUIToastUpdatePic},
    {"createUIFarmLoading", &CFarmUI::createUIFarmLoading},
    {"createEncourage", &CFarmUI::createEncourage},
    {"createUIProps", &CFarmUI::createUIProps},
    {"createUIBuyOrnament", &CFarmUI::createUIBuyOrnament},
    {"createUIPaidLog", &CFarmUI::createUIPaidLog},
    {"createUIFloatLog", &CFarmUI::createUIFloatLog},
    {"createUIMagicBoxToast", &CFarmUI::createUIMagicBoxToast},
    {"createUIDownTime", &CFarmUI::createUIDownTime},
    {"createUISignal", &CFarmUI::createUISignal},
    {"createUIBuySiLiao", &CFarmUI::createUIBuySiLiao},
    {"createUIChooseInfo", &CFarmUI::createUIChooseInfo},
    {"createUIMoreFriendsEntry", &CFarmUI::createUIMoreFriendsEntry},
    {"createUIFindFriendsResult", &CFarmUI::createUIFindFriendsResult},
    {"createUIPotentialFriends", &CFarmUI::createUIPotentialFriends},
    {"createUIImportAddressBook", &CFarmUI::createUIImportAddressBook},
    {"createUIFriendImportingResult", &CFarmUI::createUIFriendImportingResult},
    {"createUIExpert", &CFarmUI::createUIExpert},
};

// Since the destructor empties the pointer, a call after the instance was deleted makes a new one
// instead of returning a dangling pointer.
CFarmUI* CFarmUI::getInstance() {
    if (!sInstance) sInstance = new CFarmUI();
    return sInstance;
}

CFarmUI::~CFarmUI() {
    // The comparison keeps the shared pointer intact when some other CFarmUI object is destroyed.
    if (sInstance == this) sInstance = nullptr;
}

// Deleting a null pointer does nothing, so this also holds when the instance was never made or is
// already gone.
CFarmUIPart::~CFarmUIPart() { delete CFarmUI::sInstance; }

void CFarmUI::setBuildJournal(std::function<void(const std::string&)> journal) { sJournal = std::move(journal); }

void CFarmUI::note(const std::string& step) {
    // Calling an empty std::function throws, hence the test.
    if (sJournal) sJournal(step);
}

void CFarmUI::createUI(CFarmScriptInterface* farm) {
    if (farm == nullptr) {
        logPrint("createUI", "failed in scriptInterface == null");
        return;
    }
    if (!mNotBuilt) return;
    // Cleared before the building starts, so a second call returns at once. A call with a null
    // farm returns earlier and leaves the flag set, so a later call can still build.
    mNotBuilt = false;
    loadFonts();
    // Has to precede the builders: they take no arguments and rely on the farm, GUI manager and
    // root stored here.
    createRoot(farm);
    for (const Builder& builder : kBuilders) {
        note(builder.name);
        (this->*builder.build)();
    }
    // The first-time panels come last, so they draw over every panel and
    // can copy the HUD buttons' pictures.
    auto* input = static_cast<G_WinUserInput*>(farm->getUserInput());
    if (input == nullptr) input = G_WinUserInput::getInstance();
    // Any value other than 1 counts as a first visit and gets both panels.
    if (input->mNotFirstTimeInGame != 1) {
        createBeginerTipPanel(mGUIManager, farm);
        createNamePanel(mGUIManager, farm);
    }
    mRootView->requestLayout();
}

void CFarmUI::loadFonts() {
    for (const Korrin::FontLibraryFile& font : FarmFonts::kFontFiles) {
        // Noted before the library is added, so the journal opens with "font
        // ./fonts/ASCII_08_16_12_Common.fon" and lists the fonts ahead of the builders.
        note(std::string("font ") + font.path);
        if (font.chinese)
            G_ImageFont::addChineseLib(font.path, font.width, font.height, font.size, font.style);
        else
            G_ImageFont::addAsciiLib(font.path, font.width, font.height, font.size, font.style);
    }
}

// The panel logic runs first and the toasts last, so the toast step sees the panels opened or
// removed earlier in the same frame. Unlike createUI, a farm without user input ends the call here
// instead of falling back to the shared input.
void CFarmUI::LogicProcess(CFarmScriptInterface* farm) {
    if (farm == nullptr) {
        logPrint("LogicProcess ", "pInterface == null");
        return;
    }
    auto* input = static_cast<G_WinUserInput*>(farm->getUserInput());
    if (input == nullptr || mRootView == nullptr) return;
    runFarmPanelLogic(farm, input);
    refreshStaleFriendStrip(mGUIManager, input);
    openWaitingFriendStrip(mGUIManager, farm);
    showWaitingEncouragement(mGUIManager, input);
    removeFinishedPanel(input->mBeginnerTipState, kTipPanelId);
    removeFinishedPanel(input->mStatuePanelState, kStatueChoicePanelId);
    // Toasts shown from the reply side, or under which a panel opened.
    keepToastsClear(mRootView);
}

// Takes the state by reference and moves it from kPanelToRemove to kPanelRemoved, so the work is
// done once and the following frames return at the first line.
void CFarmUI::removeFinishedPanel(int& state, int id) {
    if (state != kPanelToRemove) return;
    if (G_View* panel = mGUIManager->getViewById(id)) {
        // Only a direct child of the root is detached here. A panel that is missing or sits
        // elsewhere still ends up marked as removed.
        if (panel->getParent() == mRootView) mRootView->removeView(panel);
    }
    state = kPanelRemoved;
}

bool CFarmUI::createRoot(CFarmScriptInterface* farm) {
    if (farm == nullptr) {
        logPrint("createUI", "failed in scriptInterface == null");
        return false;
    }
    mFarm = farm;
    mGUIManager = farm->getGUIManager();
    mRootView = new G_RelativeLayout();
    mRootView->setAlpha(0.0f);
    mGUIManager->addContentView(mRootView);
    // Registered under its id as well as added, so the root can be found by id like other views.
    mGUIManager->registerView(kFarmUIRootId, mRootView);
    return true;
}

// Uses the GUI manager that createRoot stores, so it can be called only after that.
G_ABaseTexture* CFarmUI::registerPicture(const char* file) {
    return mGUIManager->registerTexture(kUIPackPath, file, kTextureTypePng, true, 0);
}
