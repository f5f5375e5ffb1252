/*
 * Builds a paged picture tour laid over the HUD, and a hidden nickname panel that closing the tour
 * may reveal. The page table is copied into one shared data object; the previous and next
 * listeners step its current index, look up the new page's picture, frame and arrow there, and
 * switch views they find by id. The listeners therefore depend on the ids registered while the
 * tour is built. The closing listeners count as users of the shared data, and the last one
 * destroyed frees it.
 */
#include "client/ui/dialogs/beginner_tips.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/asset/png_texture.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/script/script_interface.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Indexed by BeginerTipData::Picture, so the order must match that enum: kBox is 5 and picks
// "tips_bg.png", kFrame is 10 and picks "tips_kuang.png". A change to one needs the same change to
// the other.
const char* const kTextureFiles[BeginerTipData::kPictureCount] = {
    "bg_mession.png", "arrow_up.png", "arrow_down.png", "arrow_left.png", "arrow_right.png", "tips_bg.png",
    "panel_right.png", "panel_right_down.png", "panel_left.png", "panel_left_down.png", "tips_kuang.png",
    "name.png",
};

// One row of the tour. WRONG_ID in the last three fields means the page has no such view.
struct Page {
    // A key, not a position: the first row shown is page 11, and page 12 stands at index 11.
    int page;
    const char* picture;
    // Id of the HUD view the arrow is placed beside. WRONG_ID hides all four arrows on this page.
    int anchor;
    // Which arrow view to show; needed wherever an anchor is given.
    int arrow;
    // Id of the framed copy shown with the page. 111 to 118 follow the order of kCopiedViews, so
    // 1001, at index 5 there, has 116.
    int frame;
};

// In the order shown.
const Page kPages[] = {
    {11, "tips_welcome_pc.png", WRONG_ID, WRONG_ID, WRONG_ID},
    {1, "tips_camera_rotate_pc.png", WRONG_ID, WRONG_ID, WRONG_ID},
    {2, "tips_display_pc.png", 1004, kTipArrowRightId, 111},
    {3, "tips_package_pc.png", 1005, kTipArrowRightId, 112},
    {4, "tips_heal_pc.png", 1006, kTipArrowRightId, 113},
    {5, "tips_ganchan_pc.png", 1007, kTipArrowRightId, 114},
    {6, "tips_fengshou_pc.png", 1008, kTipArrowRightId, 115},
    {7, "tips_friend_list_pc.png", 1001, kTipArrowRightId, 116},
    {8, "tips_shop_pc.png", 1002, kTipArrowRightId, 117},
    {9, "tips_storage_pc.png", 10, kTipArrowRightId, 118},
    {10, "tips_status_panel_pc.png", 25, kTipArrowLeftId, kTipStatusFrameId},
    {12, "tips_status_panel_detail.png", 25, kTipArrowLeftId, kTipStatusFrameId},
    {13, "tips_changeHead_pc.png", 25, kTipArrowLeftId, kTipStatusFrameId},
    {14, "tips_goodbye_pc.png", WRONG_ID, WRONG_ID, WRONG_ID},
};

// The HUD buttons the framed copies 111 to 118 stand over.
const int kCopiedViews[] = {1004, 1005, 1006, 1007, 1008, 1001, 1002, 10};
// Also the anchor of pages 10, 12 and 13 in the table above.
constexpr int kStatusPanelView = 25;
constexpr int kPersonalPanelId = 42;
// Every arrow placeArrow has to hide when it is not the one in use.
const int kArrowIds[] = {kTipArrowDownId, kTipArrowUpId, kTipArrowRightId, kTipArrowLeftId};

// The nickname panel's title and invitation (GBK).
constexpr char kNameTitle[] = "\xB4\xB4\xBD\xA8\xC4\xE3\xB5\xC4\xEA\xC7\xB3\xC6";  // 创建你的昵称
// 给自己起一个昵称吧！好友们会在好友列表、留言和排行榜里看到它。
constexpr char kNameInvitation[] =
    "\xB8\xF8\xD7\xD4\xBC\xBA\xC6\xF0\xD2\xBB\xB8\xF6\xEA\xC7\xB3\xC6\xB0\xC9\xA3\xA1\xBA\xC3\xD3\xD1\xC3\xC7"
    "\xBB\xE1\xD4\xDA\xBA\xC3\xD3\xD1\xC1\xD0\xB1\xED\xA1\xA2\xC1\xF4\xD1\xD4\xBA\xCD\xC5\xC5\xD0\xD0\xB0\xF1"
    "\xC0\xEF\xBF\xB4\xB5\xBD\xCB\xFC\xA1\xA3";
// Room for three lines: a wrapped text does not grow its view.
constexpr int kNameTextWidth = 224;
constexpr int kNameTextHeight = 60;

// The last page's button: 完成
constexpr char kDoneText[] = "\xCD\xEA\xB3\xC9";

constexpr int kTourOpen = 1;
constexpr int kTourToRemove = 2;

// Prefers the input object of the given farm and falls back to the singleton when there is no farm
// or it has none. The cast is unchecked: the farm's input must really be a G_WinUserInput.
G_WinUserInput* inputOf(G_ScriptInterface* farm) {
    auto* input = farm ? static_cast<G_WinUserInput*>(farm->getUserInput()) : nullptr;
    return input ? input : G_WinUserInput::getInstance();
}

// Uses find rather than operator[], so asking for an unknown page does not insert it. The WRONG_ID
// that pageAt gives for a bad index simply yields WRONG_ID again here.
int lookup(const std::map<int, int>& table, int page) {
    const auto found = table.find(page);
    return found == table.end() ? WRONG_ID : found->second;
}

G_JButton* textButton(const char* text, G_MouseListener* listener) {
    auto* button = new G_JButton(text);
    button->addMouseListener(listener);
    return button;
}

}  // namespace

BeginerTipData* BeginerTipData::sInstance = nullptr;

// The gui argument matters only on the call that makes the data; later calls return the existing
// object whatever they pass.
BeginerTipData* BeginerTipData::getInstance(G_GUIManager* gui) {
    if (!sInstance) sInstance = new BeginerTipData(gui);
    return sInstance;
}

BeginerTipData::BeginerTipData(G_GUIManager* gui) {
    // The order is kept in a list of its own because the maps below sort by page number, which
    // would put page 1 before page 11.
    for (const Page& p : kPages) mPageOrder.push_back(p.page);
    for (int i = 0; i < kPictureCount; ++i)
        mTextures[i] = gui->registerTexture(kUIPackPath, kTextureFiles[i], kTextureTypePng, false, 0);
    for (const Page& p : kPages) {
        // Owned by the data for its whole life. Turning pages frees only the picture's texture and
        // image, not this object.
        mPictures[p.page] = new G_Png(p.picture, kUIPackPath, 0);
        mAnchors[p.page] = p.anchor;
        mArrows[p.page] = p.arrow;
        mFrames[p.page] = p.frame;
    }
}

BeginerTipData::~BeginerTipData() {
    for (G_ABaseTexture* t : mTextures) releasePanelTexture(t);
    for (auto& entry : mPictures) releasePanelTexture(entry.second);
    if (sInstance == this) sInstance = nullptr;
}

// Static because it may delete the very object it counts on. Each tour adds two users, its finish
// and skip listeners, so with two tours stacked the count is 4 and the fourth call frees the data.
void BeginerTipData::removeUser() {
    if (sInstance && --sInstance->mUsers <= 0) delete sInstance;
}

int BeginerTipData::pageAt(int index) const {
    return index >= 0 && index < pageCount() ? mPageOrder[static_cast<std::size_t>(index)] : WRONG_ID;
}

G_Png* BeginerTipData::picture(int page) const {
    const auto found = mPictures.find(page);
    return found == mPictures.end() ? nullptr : found->second;
}

int BeginerTipData::anchor(int page) const { return lookup(mAnchors, page); }
int BeginerTipData::arrow(int page) const { return lookup(mArrows, page); }
int BeginerTipData::frame(int page) const { return lookup(mFrames, page); }

void createBeginerTipPanel(G_GUIManager* gui, G_ScriptInterface* farm) {
    auto* root = dynamic_cast<G_RelativeLayout*>(gui->getViewById(kFarmUIRootId));
    // Checked before the data is fetched: data made here without a tour would have no user to free
    // it.
    if (root == nullptr) {
        logPrint("createBeginerTipPanel", "no root view %d", kFarmUIRootId);
        return;
    }
    BeginerTipData* data = BeginerTipData::getInstance(gui);

    auto* tour = new G_RelativeLayout();
    tour->setTexture(data->texture(BeginerTipData::kBackdrop));
    // A panel the login's replies open (the encouragement) must not cover
    // the tour: a new player meets the tour first.
    tour->setKeptOnTop(true);
    root->addView(tour, new P(-1, -1, 0, 0));
    gui->registerView(kTipPanelId, tour);

    // Framed copies of the HUD buttons, with their pictures of this moment.
    for (std::size_t i = 0; i < sizeof kCopiedViews / sizeof kCopiedViews[0]; ++i) {
        // When the HUD view is missing, its copy is still made and registered, only without a
        // picture, so the ids stay at 111 plus the index.
        G_View* hud = gui->getViewById(kCopiedViews[i]);
        auto* copy = new G_Button();
        if (hud) {
            copy->setTexture(hud->getTexture());
            if (auto* button = dynamic_cast<G_Button*>(hud)) copy->setTexMouseDown(button->getTexMouseDown());
        }
        P* params = new P(-2, -2, 0, 0);
        // Bottom and left edges aligned with the original put the copy right over it. It stays
        // hidden until turn reaches the page that names it.
        params->addRule(P::ALIGN_BOTTOM, hud);
        params->addRule(P::ALIGN_LEFT, hud);
        tour->addView(copy, params);
        gui->registerView(kTipFirstFrameId + static_cast<int>(i), copy);
        copy->setVisible(false);
    }
    G_View* status = gui->getViewById(kStatusPanelView);
    auto* statusFrame = new G_Button();
    statusFrame->setTexture(data->texture(BeginerTipData::kFrame));
    // The same picture for the pressed state, so the frame does not change its look under a click.
    statusFrame->setTexMouseDown(data->texture(BeginerTipData::kFrame));
    // The frame is 30 wider than the status panel's picture: a picture 200 wide gives 230. Without
    // a view or a texture to measure, -2 is used.
    const int statusWidth = status && status->getTexture() ? status->getTexture()->getWidth() + 30 : -2;
    P* params = new P(statusWidth, -2, 0, 0);
    params->addRule(P::ALIGN_BOTTOM, status);
    params->addRule(P::ALIGN_LEFT, status);
    tour->addView(statusFrame, params);
    gui->registerView(kTipStatusFrameId, statusFrame);
    statusFrame->setVisible(false);

    const struct {
        int id;
        BeginerTipData::Picture picture;
    } arrows[] = {{kTipArrowUpId, BeginerTipData::kArrowUp},
                  {kTipArrowDownId, BeginerTipData::kArrowDown},
                  {kTipArrowRightId, BeginerTipData::kArrowRight},
                  {kTipArrowLeftId, BeginerTipData::kArrowLeft}};
    for (const auto& a : arrows) {
        auto* arrow = new G_View();
        arrow->setTexture(data->texture(a.picture));
        // No rules yet: placeArrow gives the arrow new layout parameters each time a page shows
        // it.
        tour->addView(arrow, new P(-2, -2, 0, 0));
        gui->registerView(a.id, arrow);
        arrow->setVisible(false);
    }

    auto* box = new G_RelativeLayout();
    box->setTexture(data->texture(BeginerTipData::kBox));
    params = new P(320, 195, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, tour);
    params->addRule(P::CENTER_VERTICAL, tour);
    tour->addView(box, params);
    gui->registerView(kTipBoxId, box);

    auto* picture = new G_View();
    params = new P(330, 155, 0, 0);
    params->addRule(P::ALIGN_TOP, box);
    params->addRule(P::CENTER_HORIZONTAL, box);
    params->mTopMargin = 2;
    box->addView(picture, params);
    // Must be registered before the previous button is made below, because that button's listener
    // looks this view up in its constructor to set the first picture.
    gui->registerView(kTipPictureId, picture);

    // A button in a bottom corner of the box, 30 px in from its side.
    auto corner = [&](G_JButton* button, bool right, int id) {
        P* at = new P(-2, -2, 0, 0);
        at->addRule(right ? P::ALIGN_RIGHT : P::ALIGN_LEFT, box);
        at->addRule(P::ALIGN_BOTTOM, box);
        (right ? at->mRightMargin : at->mLeftMargin) = 30;
        at->mBottomMargin = 2;
        box->addView(button, at);
        gui->registerView(id, button);
        return button;
    };
    // The previous button's listener shows the current page's picture.
    corner(textButton(str_btn_pre, new Pre_BeginerTipListener(gui, farm, data)), false, kTipPreButtonId)
        ->setVisible(false);
    // Kept in a variable because the skip button takes its top edge from it. The finish button
    // goes into the same corner, and turn shows one of the two at a time.
    G_JButton* next =
        corner(textButton(str_btn_next, new Next_BeginerTipListener(gui, farm, data)), true, kTipNextButtonId);
    // The last page ends the tour with a word of its own, not a skip.
    corner(textButton(kDoneText, new Close_BeginerTipListener(gui, farm, data)), true, kTipDoneButtonId)
        ->setVisible(false);

    // Has a closing listener of its own, so either this button or the finish button can end the
    // tour. Both count as users of the data.
    G_JButton* skip = textButton(str_break_btn_text, new Close_BeginerTipListener(gui, farm, data));
    params = new P(-2, -2, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, box);
    params->addRule(P::ALIGN_TOP, next);
    box->addView(skip, params);
    gui->registerView(kTipSkipButtonId, skip);

    inputOf(farm)->mBeginnerTipState = kTourOpen;
}

// Builds the panel ahead of time and leaves it hidden. Close_BeginerTipListener finds it by id and
// shows it; if this was never called, closing the tour just skips that step.
void createNamePanel(G_GUIManager* gui, G_ScriptInterface* farm) {
    auto* root = dynamic_cast<G_RelativeLayout*>(gui->getViewById(kFarmUIRootId));
    if (root == nullptr) {
        logPrint("createNamePanel", "no root view %d", kFarmUIRootId);
        return;
    }
    auto* panel = new G_RelativeLayout();
    panel->setTexture(gui->registerTexture(kUIPackPath, "name.png", kTextureTypePng, true, 0));
    P* params = new P(284, 179, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, root);
    params->addRule(P::CENTER_VERTICAL, root);
    // It follows the tour, above what the tour stayed above, and like the
    // tour it asks: every click is its own until it is answered.
    panel->setKeptOnTop(true);
    panel->setModal(true);
    root->addView(panel, params);
    gui->registerView(kNamePanelId, panel);

    // The picture is only a frame: the panel says itself what it asks.
    addPanelTitle(gui, panel, 0, kNameTitle);
    params = new P(kNameTextWidth, kNameTextHeight, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_TOP, panel);
    params->mTopMargin = 45;
    addPanelText(panel, kNameInvitation, kPanelGrey, params)->setStyle(TEXT_STYLE_AUTO_RETURN);

    G_JButton* create = textButton(str_btn_add_nickname, new NameCreateListener(gui, farm));
    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_LEFT, panel);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->mLeftMargin = 30;
    params->mBottomMargin = 10;
    panel->addView(create, params);
    gui->registerView(kNameCreateButtonId, create);

    G_JButton* close = textButton(str_btn_close, new NameCloseListener(gui, farm));
    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_RIGHT, panel);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->mRightMargin = 30;
    params->mBottomMargin = 10;
    panel->addView(close, params);
    gui->registerView(kNameCloseButtonId, close);

    panel->setVisible(false);
    inputOf(farm)->mBeginnerTipState = kTourOpen;
}

Pre_BeginerTipListener::Pre_BeginerTipListener(G_GUIManager* gui, G_ScriptInterface* farm, BeginerTipData* data)
    : Pre_BeginerTipListener(gui, farm, data, true) {}

// Shared by both directions. Only the previous button passes true, so building one tour registers
// the first page's picture once, not twice.
Pre_BeginerTipListener::Pre_BeginerTipListener(G_GUIManager* gui, G_ScriptInterface* farm, BeginerTipData* data,
                                               bool showPicture)
    : mGUIManager(gui), mFarm(farm), mInput(inputOf(farm)), mData(data) {
    if (!showPicture) return;
    G_Png* shown = mData->picture(mData->pageAt(mData->mCurrentIndex));
    if (G_View* picture = mGUIManager->getViewById(kTipPictureId)) picture->setTexture(shown);
    mGUIManager->registerTexture(shown);
}

void Pre_BeginerTipListener::mouseClicked(const G_MouseEvent&) { turn(-1); }

void Next_BeginerTipListener::mouseClicked(const G_MouseEvent&) { turn(1); }

// Moves one page in either direction: frees the old picture, steps the shared index, adjusts the
// buttons, then shows the new picture, frame and arrow. The button logic relies on step being 1 or
// -1, since it reacts only to the pages next to either end.
void Pre_BeginerTipListener::turn(int step) {
    const int last = mData->pageCount() - 1;
    const int from = mData->mCurrentIndex;
    // At either end the call does nothing, so the index stays between 0 and 13 for the fourteen
    // pages.
    if ((step > 0 && from >= last) || (step < 0 && from <= 0)) return;
    const int leftPage = mData->pageAt(from);
    // Frees the texture and image of the page being left, so shown pages do not pile up in memory.
    // The G_Png stays in the map, and coming back to the page registers it again.
    if (G_Png* leaving = mData->picture(leftPage)) {
        leaving->deleteTexture();
        leaving->releaseImage();
        mGUIManager->unregisterTexture(leaving, false, true);
    }
    const int to = from + step;
    mData->mCurrentIndex = to;
    const auto show = [this](int id, bool visible) { NetToGameViews::setVisible(mGUIManager, id, visible); };
    // Buttons change only at the ends. Going from index 12 to 13 swaps next for the finish button,
    // and back to 12 swaps them again; 0 to 1 shows the previous button, and 1 to 0 hides it.
    if (step > 0) {
        if (to == last) {
            show(kTipNextButtonId, false);
            show(kTipDoneButtonId, true);
        }
        if (to == 1) show(kTipPreButtonId, true);
    } else {
        if (to == 0) show(kTipPreButtonId, false);
        if (to == last - 1) {
            show(kTipNextButtonId, true);
            show(kTipDoneButtonId, false);
        }
    }
    const int page = mData->pageAt(to);
    G_Png* shown = mData->picture(page);
    if (G_View* picture = mGUIManager->getViewById(kTipPictureId)) picture->setTexture(shown);
    mGUIManager->registerTexture(shown);

    const int newFrame = mData->frame(page);
    const int oldFrame = mData->frame(leftPage);
    if (newFrame != WRONG_ID) show(newFrame, true);
    // Neighbouring pages may share a frame: pages 10, 12 and 13 all use the status frame. Without
    // the comparison the frame just shown would be hidden again.
    if (oldFrame != WRONG_ID && oldFrame != newFrame) show(oldFrame, false);
    placeArrow(page);
}

// Leaves at most one arrow visible, the one the page names, and moves it beside the page's anchor.
// Pages without an anchor end with all arrows hidden.
void Pre_BeginerTipListener::placeArrow(int page) {
    const int anchorId = mData->anchor(page);
    const int arrowId = mData->arrow(page);
    for (int id : kArrowIds) {
        // The arrow about to be placed is passed over. For page 2 the right arrow is kept and the
        // other three are hidden.
        if (anchorId != WRONG_ID && id == arrowId) continue;
        if (G_View* other = mGUIManager->getViewById(id)) other->setVisible(false);
    }
    if (anchorId == WRONG_ID) return;
    // No present row of kPages gets here, since each one with an anchor also names an arrow. It
    // catches a new row that forgets it.
    if (arrowId == WRONG_ID) {
        logPrint("Pre_BeginerTipListener", "set arrow position wrong id, must be a bug");
        return;
    }
    G_View* arrow = mGUIManager->getViewById(arrowId);
    if (arrow == nullptr) return;
    G_View* anchor = mGUIManager->getViewById(anchorId);
    // Fresh parameters on each call, so rules from an earlier page's anchor do not add to the new
    // ones.
    P* params = new P(-2, -2, 0, 0);
    // The arrow stands on the side opposite to where it points: the right arrow goes to the left
    // of its anchor, centred on its height, and the down arrow above it.
    switch (arrowId) {
    case kTipArrowDownId:
        params->addRule(P::ABOVE, anchor);
        params->addRule(P::CENTER_HORIZONTAL, anchor);
        break;
    case kTipArrowUpId:
        params->addRule(P::BELOW, anchor);
        params->addRule(P::CENTER_HORIZONTAL, anchor);
        break;
    case kTipArrowRightId:
        params->addRule(P::LEFT_OF, anchor);
        params->addRule(P::CENTER_VERTICAL, anchor);
        break;
    // The left arrow, the only id of the four not named above.
    default:
        params->addRule(P::RIGHT_OF, anchor);
        params->addRule(P::CENTER_VERTICAL, anchor);
        break;
    }
    arrow->setLayoutParams(params);
    arrow->setVisible(true);
    // The arrow may have been placed for another page before, so its position has to be worked out
    // again from the new rules.
    arrow->requestLayout();
    mLastArrow = arrow;
}

// Registers as a user at once, so the data lives at least as long as this listener.
Close_BeginerTipListener::Close_BeginerTipListener(G_GUIManager* gui, G_ScriptInterface* farm, BeginerTipData* data)
    : mGUIManager(gui), mFarm(farm), mInput(inputOf(farm)), mData(data) {
    mData->addUser();
}

// This may free the data, after which mData and the pointers held by other listeners on it are no
// longer valid.
Close_BeginerTipListener::~Close_BeginerTipListener() { BeginerTipData::removeUser(); }

// Ends the tour by hiding it; its views stay in the tree, so its listeners and the data they count
// on stay too.
void Close_BeginerTipListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* tour = mGUIManager->getViewById(kTipPanelId)) tour->setVisible(false);
    // Cleared once used, so the personal panel returns only for the tour that was opened from it.
    if (mInput->mHelpFromPersonalPanel) {
        if (G_View* personal = mGUIManager->getViewById(kPersonalPanelId)) personal->setVisible(true);
        mInput->mHelpFromPersonalPanel = false;
    }
    // The nickname invitation is for a player who has none of their own yet:
    // a new account is named after itself.
    const PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    // Having no record, an empty nickname, or one equal to the account all count as unnamed.
    // Account "farm7" with nickname "farm7" gets the invitation; with nickname "Rose" it does not.
    const bool named = me != nullptr && !me->nickname.empty() && me->nickname != me->account;
    if (G_View* name = mGUIManager->getViewById(kNamePanelId); name != nullptr && !named) name->setVisible(true);
    // The index belongs to the shared data, so a tour built on it later starts with the first
    // page's picture.
    mData->mCurrentIndex = 0;
}

NameCreateListener::NameCreateListener(G_GUIManager* gui, G_ScriptInterface* farm)
    : mGUIManager(gui), mFarm(farm), mInput(inputOf(farm)) {}

void NameCreateListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* panel = mGUIManager->getViewById(kNamePanelId)) panel->setVisible(false);
    // The dialog is only requested through this code, not opened here. The tips state is left as
    // it was, unlike in NameCloseListener.
    mInput->mGameRunCode = OpenNickname;
}

NameCloseListener::NameCloseListener(G_GUIManager* gui, G_ScriptInterface* farm)
    : mGUIManager(gui), mFarm(farm), mInput(inputOf(farm)) {}

void NameCloseListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* panel = mGUIManager->getViewById(kNamePanelId)) panel->setVisible(false);
    // Only sets the state; nothing is taken out of the view tree during this click, which comes
    // from a button inside that tree.
    mInput->mBeginnerTipState = kTourToRemove;
}
