/*
 * Lets the player choose a statue from a paged grid, see it in a preview and send the choice to
 * the server. Opening the choice builds the panel around one StatueSeleData, which holds the page,
 * the selected id and the pictures, and which the adapter and the listeners share. The arrows
 * change the page and have the adapter refill the cells, a cell click changes preview and
 * selection, and confirm sends the selected id. The data belongs to the close button's listener,
 * so it dies with the panel; a new panel must have its own data before the old one is deleted.
 */
#include "client/ui/social/statue_choice.h"

#include <cmath>
#include <iterator>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// This id is looked up inside one cell, not through the GUI manager, so the cells can all use the
// same number.
constexpr int kCellButtonId = 1;
constexpr int kGridColumns = 3;

// Nothing along this chain is checked for null: the data ocean must exist before the statue choice
// is used.
StatuesPool* statues(CFarmScriptInterface* farm) {
    return farm->getDataOceanManager()->getGameDataOcean()->getStatuesPool();
}

int statueCount(CFarmScriptInterface* farm) {
    const std::list<STATUE*>* list = statues(farm)->getList();
    return list ? static_cast<int>(list->size()) : 0;
}

// The index-th record of the table, or null.
STATUE* statueAt(CFarmScriptInterface* farm, int index) {
    const std::list<STATUE*>* list = statues(farm)->getList();
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    // The table is a linked list, so this walks from its start; the range check above keeps the
    // walk inside the list.
    return *std::next(list->begin(), index);
}

G_ABaseTexture* decodedPicture(G_GUIManager* gui, const char* pack, const char* file) {
    return gui->registerTexture(pack, file, kTextureTypePng, false, 0);
}

// Pages are counted from 0 inside and from 1 on screen: page 0 of 3 reads "1/3".
void setPageLabel(G_GUIManager* gui, int page, int pages) {
    if (auto* label = dynamic_cast<G_TextView*>(gui->getViewById(kStatuePageId)))
        label->setText(formatText("%d/%d", page + 1, pages));
}

}  // namespace

// --- the choice's data ----------------------------------------------------

StatueSeleData* StatueSeleData::sInstance = nullptr;

// The farm matters only to the call that creates the instance; later calls ignore the argument and
// return the existing data.
StatueSeleData* StatueSeleData::getInstance(CFarmScriptInterface* farm) {
    if (sInstance == nullptr) sInstance = new StatueSeleData(farm);
    return sInstance;
}

StatueSeleData::StatueSeleData(CFarmScriptInterface* farm) : mFarm(farm) {
    // The selection starts at the statue the player already has, so confirming without a cell
    // click sends that same id.
    if (const PERSONALINFOR* shown = farm->getPersonalInfor()) mSelectedId = shown->statueID;
    // The cast keeps the fraction for ceil to round up: 13 records at 6 a page give 2.17 and so 3
    // pages, where integer division would give 2. The count is taken once and does not follow
    // later changes to the table.
    mPageCount = static_cast<int>(std::ceil(statueCount(farm) / static_cast<double>(kPageSize)));
    G_GUIManager* gui = farm->getGUIManager();
    mBackground = decodedPicture(gui, kUIPackPath, "tips_bg.png");
    mRight = decodedPicture(gui, kUIPackPath, "panel_right.png");
    mRightDown = decodedPicture(gui, kUIPackPath, "panel_right_down.png");
    mLeft = decodedPicture(gui, kUIPackPath, "panel_left.png");
    mLeftDown = decodedPicture(gui, kUIPackPath, "panel_left_down.png");
}

StatueSeleData::~StatueSeleData() {
    // The cells and buttons draw with these textures, so the data must not be deleted while its
    // panel is still in use.
    for (auto& entry : mPictures) releasePanelTexture(entry.second);
    mPictures.clear();
    for (G_ABaseTexture* t : {mBackground, mRight, mRightDown, mLeft, mLeftDown, mCurrentPicture})
        releasePanelTexture(t);
    // By now a newer panel may have put its own data in sInstance. Clearing it without this test
    // would detach that live data, and the next getInstance would create a second set.
    if (sInstance == this) sInstance = nullptr;
}

G_ABaseTexture* StatueSeleData::pictureOf(const STATUE& statue) {
    const auto found = mPictures.find(statue.id);
    if (found != mPictures.end()) return found->second;
    G_ABaseTexture* picture =
        decodedPicture(mFarm->getGUIManager(), statue.pictureDir.c_str(), statue.iconFile.c_str());
    // Only a picture that loaded is kept, so a failed one is tried again the next time its cell is
    // filled.
    if (picture != nullptr) mPictures[statue.id] = picture;
    return picture;
}

// Looks in the cache without loading anything; a statue whose cell has not been filled yet gives
// null.
G_ABaseTexture* StatueSeleData::findPicture(int statueId) const {
    const auto found = mPictures.find(statueId);
    return found == mPictures.end() ? nullptr : found->second;
}

// --- the grid's cells ------------------------------------------------------

int StatueSeleAdapter::getCount() {
    const StatueSeleData* data = StatueSeleData::getInstance(mFarm);
    // What remains from the start of the current page, cut to the range 0 to kPageSize. With 20
    // records and a page size of 9, page 2 has 20 - 18 = 2 cells, and a page past the end has
    // none.
    const int left = statueCount(mFarm) - StatueSeleData::kPageSize * data->mPage;
    return left < 0 ? 0 : (left > StatueSeleData::kPageSize ? StatueSeleData::kPageSize : left);
}

// Asks about the whole table, not the current page.
bool StatueSeleAdapter::isEmpty() { return statueCount(mFarm) == 0; }

G_View* StatueSeleAdapter::getView(int position, G_View* reuse, G_GridView*) {
    StatueSeleData* data = StatueSeleData::getInstance(mFarm);
    const int index = data->mPage * StatueSeleData::kPageSize + position;
    const STATUE* statue = statueAt(mFarm, index);
    if (statue == nullptr) return reuse;
    // This also puts the picture in the cache, where StatueItemListener looks for it when the cell
    // is clicked.
    G_ABaseTexture* picture = data->pictureOf(*statue);
    auto* listener = new StatueItemListener(statue->id, mGUIManager, data);

    if (reuse != nullptr) {
        G_View* button = reuse->getViewById(kCellButtonId);
        if (button == nullptr) {
            // The listener has not been handed to a button, so it has to be freed here.
            delete listener;
            return reuse;
        }
        // The old listener carries the id of the statue shown here before. If it stayed, one click
        // would select both statues in turn.
        button->clearMouseListener();
        button->setTexture(picture);
        button->addMouseListener(listener);
        return reuse;
    }
    auto* cell = new G_RelativeLayout();
    cell->setAlpha(0.0f);
    cell->setLayoutParams(new G_GridViewLayoutParams(50, 70));
    auto* button = new G_Button();
    button->setId(kCellButtonId);
    button->setTexture(picture);
    button->setTag(index);
    button->addMouseListener(listener);
    P* params = new P(-1, 50, 0, 0);
    params->addRule(P::ALIGN_TOP, cell);
    params->addRule(P::CENTER_HORIZONTAL, cell);
    cell->addView(button, params);
    return cell;
}

// --- the panel --------------------------------------------------------------

void createStatueSeleUI(CFarmScriptInterface* farm, G_GUIManager* gui) {
    StatueSeleData* data = StatueSeleData::getInstance(farm);
    auto* root = dynamic_cast<G_RelativeLayout*>(gui->getViewById(kFarmUIRootId));
    // The panel hangs on the farm's root view. Without that view nothing is built, and the opening
    // click then finds no new grid to fill.
    if (root == nullptr) {
        logPrint("createStatueSeleUI", "no root view");
        return;
    }

    auto* panel = new G_RelativeLayout();
    panel->setTexture(data->mBackground);
    panel->setModal(true);
    P* params = new P(380, 260, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, root);
    params->addRule(P::CENTER_VERTICAL, root);
    root->addView(panel, params);
    gui->registerView(kStatueChoicePanelId, panel);

    auto* current = new G_View();
    // Without personal information the preview has no picture until a cell is clicked.
    if (const PERSONALINFOR* shown = farm->getPersonalInfor()) {
        // Kept by the data so that it goes with the panel.
        releasePanelTexture(data->mCurrentPicture);
        data->mCurrentPicture = decodedPicture(gui, shown->statueDir.c_str(), shown->statueIcon.c_str());
        current->setTexture(data->mCurrentPicture);
    }
    params = new P(100, 100, 0, 0);
    params->addRule(P::ALIGN_TOP, panel);
    params->addRule(P::ALIGN_LEFT, panel);
    params->mTopMargin = 15;
    params->mLeftMargin = 15;
    gui->registerView(kStatuePreviewId, current);
    panel->addView(current, params);

    auto* confirm = new G_JButton(str_btn_setting_head);
    confirm->addMouseListener(new StatueSeleConfirmListener(gui, data, farm));
    params = new G_JRelativeLayoutParams(-2, -2, 0, 0);
    params->addRule(P::BELOW, current);
    params->addRule(P::CENTER_HORIZONTAL, current);
    params->mTopMargin = 20;
    panel->addView(confirm, params);

    auto* close = new G_JButton(str_btn_close);
    // Of the listeners given this data, this one alone deletes it, in its destructor. The others
    // keep plain pointers and must not touch the data while the panel is being destroyed.
    close->addMouseListener(new StatueSeleCancelListener(gui, data, farm));
    params = new G_JRelativeLayoutParams(-2, -2, 0, 0);
    params->addRule(P::BELOW, confirm);
    params->addRule(P::CENTER_HORIZONTAL, confirm);
    params->mTopMargin = 10;
    panel->addView(close, params);

    auto* frame = new G_RelativeLayout();
    frame->setAlpha(0.0f);
    // The frame takes 250 + 10 of the panel's 380, leaving 120 for the preview, which needs 15 +
    // 100.
    params = new P(250, 210, 0, 0);
    params->addRule(P::ALIGN_TOP, panel);
    params->addRule(P::ALIGN_RIGHT, panel);
    params->mTopMargin = 10;
    params->mRightMargin = 10;
    panel->addView(frame, params);

    auto* grid = new G_GridView();
    grid->setNumColumns(kGridColumns);
    grid->setGravity(G_GridView::GRAVITY_CENTER);
    grid->setAlpha(1.0f);
    grid->setPadding(10, 10, 10, 10);
    grid->setTexture(data->mBackground);
    // Centred in the 250 wide frame, the grid leaves about 32 on each side for the arrows, which
    // are placed relative to it.
    params = new P(185, 210, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, frame);
    params->addRule(P::CENTER_VERTICAL, frame);
    gui->registerView(kStatueGridId, grid);
    frame->addView(grid, params);

    const struct {
        G_ABaseTexture* face;
        G_ABaseTexture* pressed;
        int side;
        G_MouseListener* listener;
    } arrows[] = {
        {data->mLeft, data->mLeftDown, P::LEFT_OF, new StatuePrePageListener(gui, data, farm)},
        {data->mRight, data->mRightDown, P::RIGHT_OF, new StatueNextPageListener(gui, data, farm)},
    };
    for (const auto& a : arrows) {
        auto* arrow = new G_Button();
        arrow->setTexture(a.face);
        arrow->setTexMouseDown(a.pressed);
        arrow->addMouseListener(a.listener);
        params = new P(a.face ? a.face->getWidth() + 10 : 10, -2, 0, 0);
        params->addRule(a.side, grid);
        params->addRule(P::CENTER_VERTICAL, grid);
        frame->addView(arrow, params);
    }

    auto* label = new G_TextView();
    // Written directly because setPageLabel finds the label by its id, which is registered only
    // further down.
    label->setText(formatText("%d/%d", 1, data->mPageCount));
    label->setTextColor(kRed);
    params = new P(-2, -2, 0, 0);
    params->addRule(P::BELOW, frame);
    params->addRule(P::CENTER_HORIZONTAL, frame);
    params->mTopMargin = 5;
    gui->registerView(kStatuePageId, label);
    panel->addView(label, params);
}

// --- listeners --------------------------------------------------------------

StatueSeleInitListener::StatueSeleInitListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : mGUIManager(gui), mFarm(farm), mUserInput(farmInput(farm)), mAdapter(new StatueSeleAdapter(gui, farm)) {}

// One adapter serves each panel this listener opens. That works because it asks getInstance for
// the data on every call and keeps no pointer to the data of an earlier panel.
StatueSeleInitListener::~StatueSeleInitListener() { delete mAdapter; }

void StatueSeleInitListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* personal = mGUIManager->getViewById(kPersonalPanelId)) personal->setVisible(false);
    // A panel left in the tree by a refused or failed change goes first. It
    // is deleted only after this click's dispatch, with the data it owns,
    // so the new panel gets data of its own.
    if (G_View* earlier = mGUIManager->getViewById(kStatueChoicePanelId)) {
        StatueSeleData::forgetInstance();
        if (G_ViewGroup* parent = earlier->getParent()) parent->removeView(earlier);
        // Overwrites a kPanelToRemove left by the close button: the old panel is already out of
        // the tree, and the mark must not carry over to the new one.
        mUserInput->mStatuePanelState = kPanelRemoved;
    }
    createStatueSeleUI(mFarm, mGUIManager);
    // The adapter can be set only now, since the grid is found by the id that building the panel
    // registers. The layout is requested last, once the grid has its adapter.
    if (auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kStatueGridId)))
        grid->setAdapter(mAdapter, true);
    if (G_View* panel = mGUIManager->getViewById(kStatueChoicePanelId)) panel->requestLayout();
}

StatuePanelListener::StatuePanelListener(G_GUIManager* gui, StatueSeleData* data, CFarmScriptInterface* farm)
    : mGUIManager(gui), mFarm(farm), mUserInput(farmInput(farm)), mData(data) {}

void StatuePanelListener::showPage(int page) {
    // The page must be stored before the grid is updated, because the adapter works out its cells
    // from mPage. The range is not checked here; the two arrow listeners do that.
    mData->mPage = page;
    if (auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kStatueGridId))) grid->updateByAdapter();
    setPageLabel(mGUIManager, page, mData->mPageCount);
}

void StatueSeleConfirmListener::mouseClicked(const G_MouseEvent&) {
    // The panel is only hidden. Unlike the close button, this neither marks it for removal nor
    // brings back the personal panel, so the next opening may still find it in the tree.
    if (G_View* panel = mGUIManager->getViewById(kStatueChoicePanelId)) panel->setVisible(false);
    GFarmProtocol::getInstance()->modifyImage(static_cast<uint32_t>(mData->mSelectedId), false);
}

// The data lives exactly as long as this listener; its destructor releases the textures.
StatueSeleCancelListener::~StatueSeleCancelListener() { delete mData; }

void StatueSeleCancelListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* panel = mGUIManager->getViewById(kStatueChoicePanelId)) panel->setVisible(false);
    // The panel is marked, not deleted, because this listener belongs to it: deleting it here
    // would destroy the listener and its data in the middle of their own click.
    mUserInput->mStatuePanelState = kPanelToRemove;
    if (G_View* personal = mGUIManager->getViewById(kPersonalPanelId)) personal->setVisible(true);
}

void StatuePrePageListener::mouseClicked(const G_MouseEvent&) {
    // Paging stops at the first page and does not wrap round to the last.
    if (mData->mPage == 0) return;
    showPage(mData->mPage - 1);
}

void StatueNextPageListener::mouseClicked(const G_MouseEvent&) {
    // With 3 pages the last is page 2, and 2 + 1 >= 3 stops there. An empty table has 0 pages and
    // stops here too.
    if (mData->mPage + 1 >= mData->mPageCount) return;
    showPage(mData->mPage + 1);
}

void StatueItemListener::mouseClicked(const G_MouseEvent&) {
    // The picture was cached when the cell was filled. It is missing if it failed to load, and
    // then the click changes neither preview nor selection, so the two stay in step.
    G_ABaseTexture* picture = mData->findPicture(mStatueId);
    if (picture == nullptr) {
        logPrint("StatueItemListener", " %d texture in map not found, must be a bug", mStatueId);
        return;
    }
    if (G_View* preview = mGUIManager->getViewById(kStatuePreviewId)) preview->setTexture(picture);
    // This is the id that the confirm button sends; nothing reaches the server before that.
    mData->mSelectedId = mStatueId;
}
