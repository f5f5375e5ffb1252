/*
 * Builds the paged panel of expert privileges and answers its arrows, and also runs the tab that
 * opens the harvest page. The arrow listeners keep no page of their own: they read the current
 * page and the page count from two text views and pass the wanted page to obtainExpert. The tab
 * listener is separate from that paging; it owns the harvest grid's adapter, shows its page,
 * requests the history and hides the sibling pages.
 */
#include "client/ui/social/expert_panel.h"

#include <cstdlib>

#include "client/game/ui_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

constexpr int kPageNumberId = 6029;
constexpr int kPageCountId = 6030;

// The other pages of the personal panel the results tab hides, in order.
constexpr int kOtherPersonalPages[] = {2094, 2048, 2049, 2084, 45, 46, 47, 56, 57};

}  // namespace

// Works without the view: a null lookup or a view of another type gives 0, as does text without
// leading digits. With both numbers 0 neither arrow asks for a page.
int ExpertPageListener::pageNumber(int id) const {
    auto* text = dynamic_cast<G_TextView*>(mGUIManager->getViewById(id));
    return text ? std::atoi(text->getText().c_str()) : 0;
}

void ExpertNextPageListener::mouseClicked(const G_MouseEvent&) {
    const int page = pageNumber(kPageNumberId);
    // Pages count from 1 and do not wrap. On page 2 of 3 this asks for 3; on page 3 the test 4 <=
    // 3 fails and the click does nothing.
    if (page + 1 <= pageNumber(kPageCountId)) NetToGameInterface::getInstance()->obtainExpert(page + 1);
}

void ExperPrePageListener::mouseClicked(const G_MouseEvent&) {
    const int page = pageNumber(kPageNumberId);
    if (page - 1 > 0) NetToGameInterface::getInstance()->obtainExpert(page - 1);
}

TabExpertListener::TabExpertListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : mGUIManager(gui), mAdapter(new MyHarvestAdapter(gui, farm)) {
    installAdapter();
}

TabExpertListener::~TabExpertListener() {
    // The grid does not own its adapter, so it is freed here, and the grid must not use it after
    // this listener is gone.
    delete mAdapter;
    mAdapter = nullptr;
}

void TabExpertListener::installAdapter() {
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kHarvestGridId));
    // Can be called repeatedly: an adapter already in place is not set again, and a grid that does
    // not exist yet is left for the next click.
    if (grid != nullptr && grid->getAdapter() != mAdapter) grid->setAdapter(mAdapter, true);
}

void TabExpertListener::mouseClicked(const G_MouseEvent& e) {
    G_View* page = mGUIManager->getViewById(kHarvestPageId);
    // The page is already open, so the tab is put back to pressed and the return avoids a second
    // history request.
    if (page != nullptr && page->isVisible()) {
        if (e.mSourceViewPtr) e.mSourceViewPtr->setState(VIEW_STATE_PRESSED);
        return;
    }
    installAdapter();
    if (page) page->setVisible(true);
    if (G_View* empty = mGUIManager->getViewById(kHarvestEmptyId)) empty->setVisible(false);
    // The loading effect starts only when the call returns true.
    if (GFarmProtocol::getInstance()->getMyHistoryProduct(false)) startLoadingEffect(mGUIManager);
    // Leaves the harvest page as the one shown. Another page added to the personal panel needs its
    // id in this list, or it would stay visible with it.
    for (int id : kOtherPersonalPages) {
        if (G_View* view = mGUIManager->getViewById(id)) view->setVisible(false);
    }
}

void CFarmUI::createUIExpert() {
    const auto picture = [this](const char* file) {
        return mGUIManager->registerTexture(kUIPackPath, file, kTextureTypePng, true, 1);
    };
    G_ABaseTexture* background = picture("panel.png");
    picture("button.png");
    picture("button_down.png");
    G_ABaseTexture* right = picture("panel_right.png");
    G_ABaseTexture* rightDown = picture("panel_right_down.png");
    G_ABaseTexture* left = picture("panel_left.png");
    G_ABaseTexture* leftDown = picture("panel_left_down.png");

    using P = G_RelativeLayoutParams;

    G_RelativeLayout* panel = addCentredPanel(mGUIManager, mRootView, kExpertPanelId, background, 420, 256);

    const auto text = [&](int id, const char* content, const Rgb& colour, P* p) {
        G_TextView* view = addPanelText(panel, content, colour, p);
        if (id != 0) mGUIManager->registerView(id, view);
        return view;
    };
    const auto wrap = [] { return new P(-2, -2, 0, 0); };

    P* params = wrap();
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->mTopMargin = 5;
    text(0, str_expert_title, kGrey, params);
    addPagedDialogFoot(mGUIManager, mFarm, panel, 6032, kPageNumberId, kPageCountId);

    // A column of lines 20 pixels apart; each percentage 1 pixel right of
    // the line it completes.
    const auto line = [&](int id, const char* content, G_View* above) {
        P* p = wrap();
        p->addRule(P::ALIGN_LEFT, panel);
        // Measured from the top of the line above, not its bottom, so the spacing stays 20
        // whatever the text height. The first line starts 40 below the panel's top.
        if (above)
            p->addRule(P::ALIGN_TOP, above);
        else
            p->addRule(P::ALIGN_TOP, panel);
        p->mLeftMargin = 60;
        p->mTopMargin = above ? 20 : 40;
        return text(id, content, kBlack, p);
    };
    // Here above is the line before lineView, not lineView itself: 20 pixels below it is
    // lineView's own top, which puts the percentage on the same row.
    const auto percent = [&](int id, const char* content, G_View* lineView, G_View* above) {
        P* p = wrap();
        p->addRule(P::RIGHT_OF, lineView);
        p->addRule(P::ALIGN_TOP, above);
        p->mLeftMargin = 1;
        p->mTopMargin = 20;
        return text(id, content, kRed, p);
    };
    G_View* above = line(6045, str_my_privilege, nullptr);
    // Each kind takes five consecutive ids: 6033 title, 6034 and 6035 the increase and its
    // percentage, 6036 and 6037 the reduction and its percentage. The second block runs from 6038
    // to 6042, just short of 6043, the table below. The lines start at 60, 80 and 100, then 120,
    // 140 and 160.
    for (int first : {6033, 6038}) {
        G_View* title = line(first, str_xxx_privilege, above);
        G_View* increase = line(first + 1, str_xxx_increase, title);
        percent(first + 2, "40%", increase, title);
        G_View* minus = line(first + 3, str_xxx_minus, increase);
        percent(first + 4, "10%", minus, increase);
        above = minus;
    }

    // The table is a page of its own, so it starts at 40 like the heading 6045 instead of below
    // the lines.
    params = new P(200, 160, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_TOP, panel);
    params->mLeftMargin = 100;
    params->mTopMargin = 40;
    text(6043, "     1      2       3 \n    4      5   6", kBlack, params)->setStyle(TEXT_STYLE_MULTI_LINE);

    params = wrap();
    params->addRule(P::CENTER_HORIZONTAL, panel);
    params->addRule(P::ALIGN_BOTTOM, panel);
    params->mBottomMargin = 60;
    text(6044, str_expert_hint, kRed, params);

    addPagingArrows(panel, 42, 64, right, rightDown, new ExpertNextPageListener(mGUIManager, mFarm), left, leftDown,
                    new ExperPrePageListener(mGUIManager, mFarm));
}
