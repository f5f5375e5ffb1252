// client/ui/farm_ui.h
// CFarmUI: the in-game interface's builder. Every in-game panel is built
// once, hidden unless it belongs to the resting HUD, under the root view
// 90000, and from then on only shown, hidden, refilled and found by id.
// Builder conventions (every panel builder follows them):
//  - textures are registered at the start of the builder from the
//    interface pack, PNG, deferred, flag 0 (registerPicture);
//  - each view is made with new, configured, then added with new layout
//    parameters of its parent's kind, and registered when others look it up;
//  - listeners are given what they need at construction and belong to the
//    one view they are added to;
//  - a builder may look up only views of builders that ran before it.
// One instance per process (getInstance). Window thread only, inside the
// frame's engine lock; it has no lock of its own.
#pragma once

#include <functional>
#include <string>

#include "client/game/scene_parts.h"

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_RelativeLayout;
}  // namespace Korrin

class CFarmScriptInterface;

// The id of the root view every panel hangs under.
constexpr int kFarmUIRootId = 90000;
// The avatar choice panel, built on demand.
constexpr int kStatueChoicePanelId = 160;
// The state words of the panels removed during play: 2 asks the frame to
// remove the panel, 3 says it is gone.
constexpr int kPanelToRemove = 2;
constexpr int kPanelRemoved = 3;

class CFarmUI {
public:
    // Made on first use with the not-built flag set.
    static CFarmUI* getInstance();
    // Clears the static pointer; the views belong to the view tree.
    ~CFarmUI();
    CFarmUI(const CFarmUI&) = delete;
    CFarmUI& operator=(const CFarmUI&) = delete;

    // Builds the whole in-game interface once: the ten bitmap fonts, the
    // root view, every panel builder in its fixed order (the order is also
    // the drawing order, and a builder may look up only views of builders
    // before it), the beginner tour and the nickname panel for a first-time
    // player (any first-time word but 1), then the root's layout. A null
    // interface logs and builds nothing, leaving a later call free to
    // build; a second call after a build does nothing.
    void createUI(CFarmScriptInterface* farm);

    // The per-frame panel step: the farm step of panel_logic.h, then the
    // removal step: a first-time tour whose
    // state word says 2 (to be removed) and the avatar choice panel likewise
    // are taken off the root (destroyed with their listeners) and the word
    // set to 3. A null interface logs and does nothing.
    void LogicProcess(CFarmScriptInterface* farm);

    // One step of createUI as it happens: "font <file>" for each font file
    // loaded, then the name of each builder before it runs. For whoever
    // watches the build (tests); empty by default.
    static void setBuildJournal(std::function<void(const std::string&)> journal);

    // The part of building that comes before the first builder: keeps the
    // script interface and its GUI manager, then makes the root view (a
    // relative layout of alpha 0, the content view, registered as 90000).
    // False, building nothing, for a null interface.
    bool createRoot(CFarmScriptInterface* farm);

    bool isNotBuilt() const { return mNotBuilt; }
    Korrin::G_GUIManager* getGUIManager() const { return mGUIManager; }
    Korrin::G_RelativeLayout* getRootView() const { return mRootView; }
    CFarmScriptInterface* getFarmInterface() const { return mFarm; }

private:
    friend struct FarmUIBuilders;
    friend class CFarmUIPart;

    CFarmUI() = default;

    // A picture of the interface pack: PNG, decoded at its first draw, flag 0.
    Korrin::G_ABaseTexture* registerPicture(const char* file);

    void loadFonts();
    void removeFinishedPanel(int& state, int id);
    void note(const std::string& step);

    // The panel builders, in the order createUI calls them.
    void createUIShop();
    void createUIStorage();
    void createUIBag();
    void createUILeftUpper();
    void createUIRightUpper();
    void createUIRightUpperExtends();
    void createUIFriendList();
    void createUILowerOwn();
    void createUILowerFriend();
    void createUILowerExtends();
    void createUIToastTips();
    void createUIToastExperience();
    void createUILoadingEffect();
    void createUIDialogs();
    void createUIAnimalInfo();
    void createUISteal();
    void createUIGain();
    void createUIDrug();
    void createUICure();
    void createUIGanchan();
    void createUIBuyAnimal();
    void createUIBuyHerbage();
    void createUIAddHerbage();
    void createUIPersonalInfo();
    void createUISortFriends();
    void createUISellAllAnimation();
    void createUISellAnimal();
    void createUIToastUpdateTip();
    void createUIToastUpdatePic();
    void createUIFarmLoading();
    void createEncourage();
    void createUIProps();
    void createUIBuyOrnament();
    void createUIPaidLog();
    void createUIFloatLog();
    void createUIMagicBoxToast();
    void createUIDownTime();
    void createUISignal();
    void createUIBuySiLiao();
    void createUIChooseInfo();
    void createUIMoreFriendsEntry();
    void createUIFindFriendsResult();
    void createUIPotentialFriends();
    void createUIImportAddressBook();
    void createUIFriendImportingResult();
    void createUIExpert();
    // Kept but not called by createUI: the task panel 5041 and the
    // add-friends panel 2050 (the latter takes the bag's id 2060 when built).
    void createUITaskPanel();
    void createUIAddFriends();
    // Also kept but not called: the present panel 2095 and the stand-alone
    // harvest panel 9040 (which takes the personal panel's 9041 to 9044).
    void createPresentPanel();
    void createUIMyHarvest();
    // The preview overlay with its turning arrows: built only when asked,
    // never by createUI; it takes over id 5101 from the preview bar.
    void createUIPreView();

    struct Builder {
        const char* name;
        void (CFarmUI::*build)();
    };
    static const Builder kBuilders[];

    bool mNotBuilt = true;
    Korrin::G_GUIManager* mGUIManager = nullptr;
    Korrin::G_RelativeLayout* mRootView = nullptr;
    CFarmScriptInterface* mFarm = nullptr;

    static CFarmUI* sInstance;
    static std::function<void(const std::string&)> sJournal;
};

// Runs builders in the order the caller gives; createUI is its only caller
// in the program, tests call it with the order they need.
struct FarmUIBuilders {
    static void toastTips(CFarmUI* ui) { ui->createUIToastTips(); }
    static void toastExperience(CFarmUI* ui) { ui->createUIToastExperience(); }
    static void loadingEffect(CFarmUI* ui) { ui->createUILoadingEffect(); }
    static void magicBoxToast(CFarmUI* ui) { ui->createUIMagicBoxToast(); }
    static void dialogs(CFarmUI* ui) { ui->createUIDialogs(); }
    static void shop(CFarmUI* ui) { ui->createUIShop(); }
    static void bag(CFarmUI* ui) { ui->createUIBag(); }
    static void props(CFarmUI* ui) { ui->createUIProps(); }
    static void buyAnimal(CFarmUI* ui) { ui->createUIBuyAnimal(); }
    static void buyHerbage(CFarmUI* ui) { ui->createUIBuyHerbage(); }
    static void buySiLiao(CFarmUI* ui) { ui->createUIBuySiLiao(); }
    static void leftUpper(CFarmUI* ui) { ui->createUILeftUpper(); }
    static void rightUpper(CFarmUI* ui) { ui->createUIRightUpper(); }
    static void rightUpperExtends(CFarmUI* ui) { ui->createUIRightUpperExtends(); }
    static void lowerOwn(CFarmUI* ui) { ui->createUILowerOwn(); }
    static void lowerFriend(CFarmUI* ui) { ui->createUILowerFriend(); }
    static void lowerExtends(CFarmUI* ui) { ui->createUILowerExtends(); }
    static void animalInfo(CFarmUI* ui) { ui->createUIAnimalInfo(); }
    static void steal(CFarmUI* ui) { ui->createUISteal(); }
    static void gain(CFarmUI* ui) { ui->createUIGain(); }
    static void drug(CFarmUI* ui) { ui->createUIDrug(); }
    static void cure(CFarmUI* ui) { ui->createUICure(); }
    static void ganchan(CFarmUI* ui) { ui->createUIGanchan(); }
    static void encourage(CFarmUI* ui) { ui->createEncourage(); }
    static void chooseInfo(CFarmUI* ui) { ui->createUIChooseInfo(); }
    static void moreFriendsEntry(CFarmUI* ui) { ui->createUIMoreFriendsEntry(); }
    static void findFriendsResult(CFarmUI* ui) { ui->createUIFindFriendsResult(); }
    static void potentialFriends(CFarmUI* ui) { ui->createUIPotentialFriends(); }
    static void importAddressBook(CFarmUI* ui) { ui->createUIImportAddressBook(); }
    static void friendImportingResult(CFarmUI* ui) { ui->createUIFriendImportingResult(); }
    static void taskPanel(CFarmUI* ui) { ui->createUITaskPanel(); }
    static void addFriends(CFarmUI* ui) { ui->createUIAddFriends(); }
    static void storage(CFarmUI* ui) { ui->createUIStorage(); }
    static void sellAllAnimation(CFarmUI* ui) { ui->createUISellAllAnimation(); }
    static void sellAnimal(CFarmUI* ui) { ui->createUISellAnimal(); }
    static void friendList(CFarmUI* ui) { ui->createUIFriendList(); }
    static void signal(CFarmUI* ui) { ui->createUISignal(); }
    static void toastUpdateTip(CFarmUI* ui) { ui->createUIToastUpdateTip(); }
    static void toastUpdatePic(CFarmUI* ui) { ui->createUIToastUpdatePic(); }
    static void farmLoading(CFarmUI* ui) { ui->createUIFarmLoading(); }
    static void floatLog(CFarmUI* ui) { ui->createUIFloatLog(); }
    static void downTime(CFarmUI* ui) { ui->createUIDownTime(); }
    static void sortFriends(CFarmUI* ui) { ui->createUISortFriends(); }
    static void expert(CFarmUI* ui) { ui->createUIExpert(); }
    static void presentPanel(CFarmUI* ui) { ui->createPresentPanel(); }
    static void myHarvest(CFarmUI* ui) { ui->createUIMyHarvest(); }
    static void addHerbage(CFarmUI* ui) { ui->createUIAddHerbage(); }
    static void buyOrnament(CFarmUI* ui) { ui->createUIBuyOrnament(); }
    static void preView(CFarmUI* ui) { ui->createUIPreView(); }
    static void personalInfo(CFarmUI* ui) { ui->createUIPersonalInfo(); }
};

// CFarmUI as the scene controller's interface part: builds through the
// process's CFarmUI and runs its per-frame step; frees it when the scene
// controller tears its parts down.
class CFarmUIPart : public FarmUIPart {
public:
    ~CFarmUIPart() override;
    void createUI(CFarmScriptInterface* farm) override { CFarmUI::getInstance()->createUI(farm); }
    void LogicProcess(CFarmScriptInterface* farm) override { CFarmUI::getInstance()->LogicProcess(farm); }
};
