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

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_RelativeLayout;
}  // namespace Korrin

class CFarmScriptInterface;

// The id of the root view every panel hangs under.
constexpr int kFarmUIRootId = 90000;

class CFarmUI {
public:
    // Made on first use with the not-built flag set.
    static CFarmUI* getInstance();
    // Clears the static pointer; the views belong to the view tree.
    ~CFarmUI();
    CFarmUI(const CFarmUI&) = delete;
    CFarmUI& operator=(const CFarmUI&) = delete;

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

    CFarmUI() = default;

    // A picture of the interface pack: PNG, decoded at its first draw, flag 0.
    Korrin::G_ABaseTexture* registerPicture(const char* file);

    // Toasts and loading effect.
    void createUIToastTips();
    void createUIToastExperience();
    void createUILoadingEffect();
    void createUIMagicBoxToast();
    // Confirmation and notice dialogs.
    void createUIDialogs();

    bool mNotBuilt = true;
    Korrin::G_GUIManager* mGUIManager = nullptr;
    Korrin::G_RelativeLayout* mRootView = nullptr;
    CFarmScriptInterface* mFarm = nullptr;

    static CFarmUI* sInstance;
};

// Runs builders in the order the caller gives; createUI is its only caller
// in the program, tests call it with the order they need.
struct FarmUIBuilders {
    static void toastTips(CFarmUI* ui) { ui->createUIToastTips(); }
    static void toastExperience(CFarmUI* ui) { ui->createUIToastExperience(); }
    static void loadingEffect(CFarmUI* ui) { ui->createUILoadingEffect(); }
    static void magicBoxToast(CFarmUI* ui) { ui->createUIMagicBoxToast(); }
    static void dialogs(CFarmUI* ui) { ui->createUIDialogs(); }
};
