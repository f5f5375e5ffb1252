// client/ui/social/statue_choice.h
// The statue choice: a modal panel 160, built each time it is opened from
// the personal panel's button 159, that pages through the statue table nine
// pictures at a time, previews the clicked one in 153 and sends the change
// (1007). Closing, or a successful change, sets the user input's statue
// panel word to 2 and CFarmUI::LogicProcess removes the panel.
// StatueSeleData, the choice's paging state and pictures, lives exactly as
// long as a panel: the panel's close button owns it, so removing the panel
// frees it, once. Opening again while an earlier panel is still in the tree
// (a change refused or failed) removes that panel first.
// Window thread, inside the frame's engine lock.
#pragma once

#include <map>

#include "client/ui/ui_ids.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
}  // namespace Korrin

class CFarmScriptInterface;
class G_WinUserInput;
struct STATUE;

// Views of the panel (160 itself is kStatueChoicePanelId in farm_ui.h).
constexpr int kStatuePreviewId = 153;
constexpr int kStatueGridId = 152;
constexpr int kStatuePageId = 158;
// The personal panel 42 and its "set head picture" button 159 are in
// ui_ids.h.

class StatueSeleData {
public:
    static constexpr int kPageSize = 9;

    // The choice's state, made on first use: the shown farmer's statue
    // selected, page 0, the page count and the five panel pictures (decoded
    // now). Later calls return the same object, whatever they pass.
    static StatueSeleData* getInstance(CFarmScriptInterface* farm);
    static StatueSeleData* existingInstance() { return sInstance; }
    // The next getInstance makes a fresh object; the current one stays with
    // the panel that owns it until that panel is deleted.
    static void forgetInstance() { sInstance = nullptr; }
    // Hands back every picture it registered and clears the singleton.
    ~StatueSeleData();
    StatueSeleData(const StatueSeleData&) = delete;
    StatueSeleData& operator=(const StatueSeleData&) = delete;

    // The statue picture of that table record, decoded once per panel life.
    Korrin::G_ABaseTexture* pictureOf(const STATUE& statue);
    // The decoded picture of that id, or null.
    Korrin::G_ABaseTexture* findPicture(int statueId) const;

    CFarmScriptInterface* mFarm;
    int mSelectedId = 0;
    int mPage = 0;
    int mPageCount = 0;
    Korrin::G_ABaseTexture* mBackground = nullptr;
    Korrin::G_ABaseTexture* mRight = nullptr;
    Korrin::G_ABaseTexture* mRightDown = nullptr;
    Korrin::G_ABaseTexture* mLeft = nullptr;
    Korrin::G_ABaseTexture* mLeftDown = nullptr;
    std::map<int, Korrin::G_ABaseTexture*> mPictures;
    // The picture the panel opened with; it goes with the panel too.
    Korrin::G_ABaseTexture* mCurrentPicture = nullptr;

private:
    explicit StatueSeleData(CFarmScriptInterface* farm);
    static StatueSeleData* sInstance;
};

// The grid's cells: the pictures of the current page.
class StatueSeleAdapter : public Korrin::G_ListAdapter {
public:
    StatueSeleAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// Builds panel 160 under the root and registers 160, 153, 152 and 158; the
// grid's adapter is the caller's to set.
void createStatueSeleUI(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);

// Button 159 of the personal panel: opens the choice. Owns its adapter.
class StatueSeleInitListener : public Korrin::G_MouseListener {
public:
    StatueSeleInitListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~StatueSeleInitListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    G_WinUserInput* mUserInput;
    StatueSeleAdapter* mAdapter;
};

// The panel's listeners share the GUI manager, the script interface, its
// user input and the choice's data.
class StatuePanelListener : public Korrin::G_MouseListener {
public:
    StatuePanelListener(Korrin::G_GUIManager* gui, StatueSeleData* data, CFarmScriptInterface* farm);

protected:
    // Shows page `page` in the grid and the label.
    void showPage(int page);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    G_WinUserInput* mUserInput;
    StatueSeleData* mData;
};

// "设置头像": hides the panel and queues 1007 with the selected statue.
class StatueSeleConfirmListener : public StatuePanelListener {
public:
    using StatuePanelListener::StatuePanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// "关闭": hides the panel, asks for its removal, shows the personal panel.
// Owns the choice's data: it goes when the panel goes.
class StatueSeleCancelListener : public StatuePanelListener {
public:
    using StatuePanelListener::StatuePanelListener;
    ~StatueSeleCancelListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class StatuePrePageListener : public StatuePanelListener {
public:
    using StatuePanelListener::StatuePanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class StatueNextPageListener : public StatuePanelListener {
public:
    using StatuePanelListener::StatuePanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// A cell's picture: previews it in 153 and selects it.
class StatueItemListener : public Korrin::G_MouseListener {
public:
    StatueItemListener(int statueId, Korrin::G_GUIManager* gui, StatueSeleData* data)
        : mStatueId(statueId), mGUIManager(gui), mData(data) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    int mStatueId;
    Korrin::G_GUIManager* mGUIManager;
    StatueSeleData* mData;
};
