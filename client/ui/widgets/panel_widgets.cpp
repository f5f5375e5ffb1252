/*
 * Supplies the building blocks that panels and dialogs are put together from: the standard picture
 * button, centred and titled windows, arrows, button pairs, labelled figures and tab strips. The
 * add functions follow one pattern: create a view, describe its place with rules against the
 * parent or an earlier sibling, add it to the parent and, where it must be found later, register
 * it with the GUI manager. The windows start hidden and modal, so the caller has to show them. At
 * the end come the release of panel textures and a button that draws extra views over itself.
 */
#include "client/ui/widgets/panel_widgets.h"

#include <utility>

#include "client/ui/widgets/panel_frames.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

namespace Korrin {

const char* const kUIPackPath = "./resource/TUIRes.vxt";

namespace {

constexpr int kBoldStyle = 4;

}  // namespace

// Leaves the button without the standard pictures, colour and text, which the caller then sets as
// needed.
G_JButton::G_JButton() = default;

// Registers the two standard pictures through the GUI manager's instance on each construction, so
// a caller needs neither a manager nor pictures at hand.
G_JButton::G_JButton(std::string text) {
    G_GUIManager* gui = G_GUIManager::getInstance();
    G_ABaseTexture* normal = gui->registerTexture(kUIPackPath, "button.png", kTextureTypePng, true, 0);
    G_ABaseTexture* pressed = gui->registerTexture(kUIPackPath, "button_down.png", kTextureTypePng, true, 0);
    setTexture(normal);
    setTexMouseDown(pressed);
    setTextColor(kBrown);
    setText(std::move(text));
    setFontStyle(kBoldStyle);
}

G_JButton::~G_JButton() = default;

// The last two arguments are accepted but have no effect; only size and position reach the base
// class.
G_JRelativeLayoutParams::G_JRelativeLayoutParams(int width, int height, int x, int y, int, int)
    : G_RelativeLayoutParams(width, height, x, y) {}

G_JRelativeLayoutParams::~G_JRelativeLayoutParams() = default;

}  // namespace Korrin

void addPagingArrows(Korrin::G_RelativeLayout* panel, int width, int height, Korrin::G_ABaseTexture* right,
                     Korrin::G_ABaseTexture* rightDown, Korrin::G_MouseListener* next, Korrin::G_ABaseTexture* left,
                     Korrin::G_ABaseTexture* leftDown, Korrin::G_MouseListener* previous) {
    using P = Korrin::G_RelativeLayoutParams;
    // One row per arrow, so both are built by the same loop and differ only in pictures, edge and
    // listener. The next arrow comes first and is therefore the earlier child of the panel.
    const struct {
        Korrin::G_ABaseTexture* face;
        Korrin::G_ABaseTexture* pressed;
        int edge;
        Korrin::G_MouseListener* listener;
    } arrows[] = {{right, rightDown, P::ALIGN_RIGHT, next}, {left, leftDown, P::ALIGN_LEFT, previous}};
    for (const auto& a : arrows) {
        auto* arrow = new Korrin::G_Button();
        arrow->setTexture(a.face);
        arrow->setTexMouseDown(a.pressed);
        arrow->addMouseListener(a.listener);
        P* params = new P(width, height, 0, 0);
        params->addRule(P::CENTER_VERTICAL, panel);
        params->addRule(a.edge, panel);
        panel->addView(arrow, params);
    }
}

// The background may be null, as addInformationWindow passes it. The panel stays hidden until the
// caller shows it, through the returned pointer or the registered id.
Korrin::G_RelativeLayout* addCentredPanel(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, int id,
                                          Korrin::G_ABaseTexture* background, int width, int height) {
    using P = Korrin::G_RelativeLayoutParams;
    auto* panel = new Korrin::G_RelativeLayout();
    panel->setTexture(background);
    panel->setModal(true);
    P* params = new P(width, height, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, root);
    params->addRule(P::CENTER_VERTICAL, root);
    root->addView(panel, params);
    panel->setVisible(false);
    gui->registerView(id, panel);
    return panel;
}

Korrin::G_TextView* addPanelTitle(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* panel, int id,
                                  const char* text) {
    using P = Korrin::G_RelativeLayoutParams;
    P* params = new P(-2, -2, 0, 0);
    // Only the horizontal place comes from a rule; the distance from the top is this y of 5.
    params->setY(5);
    params->addRule(P::CENTER_HORIZONTAL, panel);
    Korrin::G_TextView* title = addPanelText(panel, text, kPanelGrey, params);
    // An id of 0 means "do not register", so 0 cannot serve as a title's real id.
    if (id) gui->registerView(id, title);
    return title;
}

ButtonPair addButtonPair(Korrin::G_RelativeLayout* dialog, const char* leftText, Korrin::G_MouseListener* leftListener,
                         const char* rightText, Korrin::G_MouseListener* rightListener, int side, int bottom) {
    using P = Korrin::G_RelativeLayoutParams;
    // The side distance goes to the margin on the edge the button is aligned to. With a side of 30
    // the left button stands 30 from the left edge and the right one 30 from the right edge.
    const auto add = [&](const char* text, Korrin::G_MouseListener* listener, int edge) {
        auto* button = new Korrin::G_JButton(text);
        button->addMouseListener(listener);
        P* params = new P(-2, -2, 0, 0);
        params->addRule(edge, dialog);
        params->addRule(P::ALIGN_BOTTOM, dialog);
        (edge == P::ALIGN_LEFT ? params->mLeftMargin : params->mRightMargin) = side;
        params->mBottomMargin = bottom;
        dialog->addView(button, params);
        return button;
    };
    Korrin::G_JButton* left = add(leftText, leftListener, P::ALIGN_LEFT);
    return {left, add(rightText, rightListener, P::ALIGN_RIGHT)};
}

// The label is placed from the panel's right edge and the figure starts where the label ends. A
// right margin of 80 therefore leaves about 80 for the figure, so it must be chosen for the
// longest value. Only the figure is registered, as the part that changes; the returned label can
// serve as the view above the next line.
Korrin::G_TextView* addLabelledFigure(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* panel, Korrin::G_View* above,
                                      int top, int right, const char* label, const char* figure,
                                      const Korrin::Rgb& colour, int figureId) {
    using P = Korrin::G_RelativeLayoutParams;
    P* params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_RIGHT, panel);
    params->addRule(P::BELOW, above);
    params->mTopMargin = top;
    params->mRightMargin = right;
    Korrin::G_TextView* labelView = addPanelText(panel, label, kPanelGrey, params);
    params = new P(-2, -2, 0, 0);
    params->addRule(P::RIGHT_OF, labelView);
    params->addRule(P::BELOW, above);
    params->mTopMargin = top;
    gui->registerView(figureId, addPanelText(panel, figure, colour, params));
    return labelView;
}

Korrin::G_RelativeLayout* addTitledWindow(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, int id,
                                          Korrin::G_ABaseTexture* title, Korrin::G_RelativeLayout** bar) {
    using P = Korrin::G_RelativeLayoutParams;
    auto* window = new Korrin::G_RelativeLayout();
    window->setAlpha(0.0f);
    window->setModal(true);
    window->setVisible(false);
    P* params = new P(400, 300, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, root);
    params->addRule(P::CENTER_VERTICAL, root);
    root->addView(window, params);
    gui->registerView(id, window);

    *bar = new Korrin::G_RelativeLayout();
    (*bar)->setTexture(title);
    // The bar is 5 less high than its picture: a title of 40 gives 35. addGoodsPage counts on this
    // 5 in its page height. The title is read without a check, so unlike in addInformationWindow
    // it must not be null.
    params = new P(-1, title->getHeight() - 5, 0, 0);
    params->addRule(P::ALIGN_TOP, window);
    window->addView(*bar, params);
    return window;
}

// Tabs are laid out from left to right in list order, each against the one before. The bar must
// already be in the window, since the band is placed below it. No tab is marked as pressed here,
// and an empty list leaves just the band.
void addTabStrip(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* window, Korrin::G_View* bar,
                 Korrin::G_ABaseTexture* strip, Korrin::G_ABaseTexture* tabUp, Korrin::G_ABaseTexture* tabDown,
                 std::initializer_list<PanelTab> tabs) {
    using P = Korrin::G_RelativeLayoutParams;
    constexpr int kTabGroup = 1;
    auto* band = new Korrin::G_RelativeLayout();
    band->setTexture(strip);
    P* params = new P(-1, -2, 0, 0);
    params->addRule(P::BELOW, bar);
    window->addView(band, params);

    Korrin::G_View* previous = nullptr;
    for (const PanelTab& t : tabs) {
        auto* toggle = new Korrin::G_Toggle();
        toggle->setTexture(tabUp);
        toggle->setTexMouseDown(tabDown);
        toggle->setText(t.text);
        toggle->setFontStyle(Korrin::kBoldStyle);
        toggle->setTextColor(kCharcoal);
        // All tabs of the strip share one group id, so they form a single set.
        toggle->setGroupId(kTabGroup);
        toggle->addMouseListener(t.listener);
        // The 2 taken off here return as the bottom margin: with a tab picture of 28 the tab is 26
        // high and stands 2 above the band's foot, so its top is 28 up.
        params = new Korrin::G_JRelativeLayoutParams(-2, tabUp->getHeight() - 2, 0, 0);
        // Only the first tab has no neighbour; it starts 17 in from the band's left edge and the
        // others follow from it.
        if (previous) {
            params->addRule(P::RIGHT_OF, previous);
        } else {
            params->addRule(P::ALIGN_LEFT, band);
            params->mLeftMargin = 17;
        }
        params->addRule(P::ALIGN_BOTTOM, band);
        params->mBottomMargin = 2;
        band->addView(toggle, params);
        gui->registerView(t.id, toggle);
        previous = toggle;
    }
}

// Goes through the pool while there is one, because the pool keeps the registration; without a
// pool the texture is deleted directly. The caller should drop its pointer in both cases.
void releasePanelTexture(Korrin::G_ABaseTexture* texture) {
    if (Korrin::G_GUIEntityPool* pool = Korrin::G_GUIEntityPool::existingInstance())
        pool->unregisterTexture(texture, true, true);
    else
        delete texture;
}

G_ButtonEx::G_ButtonEx() = default;

// Clearing the list drops the pointers without deleting the views, so their owner must be someone
// else.
G_ButtonEx::~G_ButtonEx() { childViews.clear(); }

// The button draws itself first and the child views after it in the order they were added, so a
// later one covers an earlier one. Each view must still be alive at every draw.
void G_ButtonEx::draw(double elapsed) {
    G_TextView::draw(elapsed);
    for (Korrin::G_View* view : childViews) view->draw(elapsed);
}

void G_ButtonEx::addChildView(Korrin::G_View* view) {
    // Made unclickable so that a click on the picture or text lying over the button is left to the
    // button. The view must not be null.
    view->setClickable(false);
    childViews.push_back(view);
}
