// client/ui/dialogs/beginner_tips.h
// The first-time tour of the HUD and the nickname invitation behind it.
// The tour (view 101 on the root 90000, views 102 to 119) shows fourteen
// picture pages in a box over a full-screen backdrop; a page may point an
// arrow at a HUD button and show a framed copy of it. Skipping hides the
// tour and shows the nickname panel 120 when it exists. Closing the
// nickname panel asks the per-frame logic to remove the tour (tips state 2).
// BeginerTipData, the tour's pictures and page table, is made on first use
// and shared by every tour built while it lives (the help button may stack
// tours); it is freed once, when the last tour's skip button dies, and the
// next tour makes new data. The nickname panel registers its own picture,
// so it never shows one the tour's data freed.
// Window thread, inside the frame's engine lock (or during createUI).
#pragma once

#include <map>
#include <vector>

#include "engine/gui/event.h"

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_Png;
class G_ScriptInterface;
class G_View;
}  // namespace Korrin

class G_WinUserInput;

// View ids of the tour and the nickname panel.
constexpr int kTipPanelId = 101;
constexpr int kTipPreButtonId = 102;
constexpr int kTipNextButtonId = 103;
constexpr int kTipArrowDownId = 104;
constexpr int kTipArrowUpId = 105;
constexpr int kTipArrowRightId = 106;
constexpr int kTipArrowLeftId = 107;
constexpr int kTipBoxId = 108;
constexpr int kTipPictureId = 109;
constexpr int kTipSkipButtonId = 110;
constexpr int kTipFirstFrameId = 111;
constexpr int kTipStatusFrameId = 119;
constexpr int kNamePanelId = 120;
constexpr int kNameCreateButtonId = 121;
constexpr int kNameCloseButtonId = 122;
// The last page's finish button, in the next button's place.
constexpr int kTipDoneButtonId = 124;

class BeginerTipData {
public:
    // Made on first use: the twelve pictures of the tour registered with the
    // GUI manager, the page pictures loaded (not registered until shown),
    // the page table, the first page current.
    static BeginerTipData* getInstance(Korrin::G_GUIManager* gui);
    static BeginerTipData* existingInstance() { return sInstance; }
    // Gives every picture back to the GUI pool for deletion at its next
    // draw and clears the singleton.
    ~BeginerTipData();
    BeginerTipData(const BeginerTipData&) = delete;
    BeginerTipData& operator=(const BeginerTipData&) = delete;

    enum Picture {
        kBackdrop, kArrowUp, kArrowDown, kArrowLeft, kArrowRight, kBox, kRight, kRightDown, kLeft, kLeftDown,
        kFrame, kName, kPictureCount
    };
    Korrin::G_ABaseTexture* texture(Picture p) const { return mTextures[p]; }

    int pageCount() const { return static_cast<int>(mPageOrder.size()); }
    // The page shown at a position of the order, and its table entries.
    int pageAt(int index) const;
    Korrin::G_Png* picture(int page) const;
    int anchor(int page) const;
    int arrow(int page) const;
    int frame(int page) const;

    int mCurrentIndex = 0;

    // The tours built on this data; the last one to go frees it.
    void addUser() { ++mUsers; }
    static void removeUser();

private:
    explicit BeginerTipData(Korrin::G_GUIManager* gui);

    Korrin::G_ABaseTexture* mTextures[kPictureCount] = {};
    std::map<int, Korrin::G_Png*> mPictures;
    std::map<int, int> mAnchors;
    std::map<int, int> mArrows;
    std::map<int, int> mFrames;
    std::vector<int> mPageOrder;
    int mUsers = 0;

    static BeginerTipData* sInstance;
};

// Builds a tour under the root 90000 and sets the tips state to 1; an
// earlier tour stays in the tree.
void createBeginerTipPanel(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm);
// Builds the hidden nickname panel 120 under the root and sets the tips
// state to 1.
void createNamePanel(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm);

// The previous and next buttons: one page back or forward.
class Pre_BeginerTipListener : public Korrin::G_MouseListener {
public:
    // Shows the current page's picture in view 109.
    Pre_BeginerTipListener(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm, BeginerTipData* data);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Pre_BeginerTipListener(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm, BeginerTipData* data,
                           bool showPicture);
    void turn(int step);
    void placeArrow(int page);

    Korrin::G_GUIManager* mGUIManager;
    Korrin::G_ScriptInterface* mFarm;
    G_WinUserInput* mInput;
    BeginerTipData* mData;
    Korrin::G_View* mLastArrow = nullptr;
};

class Next_BeginerTipListener : public Pre_BeginerTipListener {
public:
    Next_BeginerTipListener(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm, BeginerTipData* data)
        : Pre_BeginerTipListener(gui, farm, data, false) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The skip button, and the last page's finish button: hides the tour, gives
// the personal panel back when the help button opened the tour from it,
// shows the nickname panel when it exists, and starts the data over at the
// first page.
class Close_BeginerTipListener : public Korrin::G_MouseListener {
public:
    Close_BeginerTipListener(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm, BeginerTipData* data);
    // The last tour's skip button frees the data.
    ~Close_BeginerTipListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    Korrin::G_ScriptInterface* mFarm;
    G_WinUserInput* mInput;
    BeginerTipData* mData;
};

// Create nickname: hides 120 and asks the program for its nickname dialog.
class NameCreateListener : public Korrin::G_MouseListener {
public:
    NameCreateListener(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    Korrin::G_ScriptInterface* mFarm;
    G_WinUserInput* mInput;
};

// Close: hides 120; the next frame removes the tour.
class NameCloseListener : public Korrin::G_MouseListener {
public:
    NameCloseListener(Korrin::G_GUIManager* gui, Korrin::G_ScriptInterface* farm);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    Korrin::G_GUIManager* mGUIManager;
    Korrin::G_ScriptInterface* mFarm;
    G_WinUserInput* mInput;
};
