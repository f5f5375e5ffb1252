// client/ui/widgets/panel_widgets.h
// The three small widget classes every in-game panel is built from:
// G_JButton, the standard text button (its two pictures, caption colour and
// bold style fixed by the class); G_ButtonEx, a button that draws a list of
// carried views over its own face; G_JRelativeLayoutParams, relative-layout
// parameters built from six ints that lay out exactly like
// G_RelativeLayoutParams from the first four. Below them, the builders of
// the pieces many panels share (centred panel, title, button pair, labelled
// figures, paging arrows, titled window, tab strip).
// Ownership follows the view tree: a group deletes these views and a view
// its parameters. A G_ButtonEx never owns the views it carries, and a
// G_JButton leaves its two textures registered when it dies.
// Window thread only, under the engine lock (like the whole toolkit).
#pragma once

#include <initializer_list>
#include <list>
#include <string>

#include "client/ui/widgets/palette.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/widget/button.h"

namespace Korrin {

class G_ABaseTexture;
class G_GUIManager;
class G_MouseListener;
class G_RelativeLayout;
class G_TextView;
class G_View;
class Rgb;

// The interface pack every panel picture comes from.
extern const char* const kUIPackPath;

class G_JButton : public G_Button {
public:
    G_JButton();
    // Registers "button.png" and "button_down.png" of the interface pack,
    // deferred (decoded at the first draw), each button its own two objects.
    explicit G_JButton(std::string text);
    ~G_JButton() override;
};

class G_JRelativeLayoutParams : public G_RelativeLayoutParams {
public:
    // The fifth and sixth values are accepted and not kept.
    G_JRelativeLayoutParams(int width, int height, int x, int y, int unused1 = 0, int unused2 = 0);
    ~G_JRelativeLayoutParams() override;
};

}  // namespace Korrin

// The two paging arrows of a panel, each `width` x `height`, centred
// vertically: next against the panel's right edge, then previous against its
// left, each with its normal and pressed picture and its listener.
void addPagingArrows(Korrin::G_RelativeLayout* panel, int width, int height, Korrin::G_ABaseTexture* right,
                     Korrin::G_ABaseTexture* rightDown, Korrin::G_MouseListener* next, Korrin::G_ABaseTexture* left,
                     Korrin::G_ABaseTexture* leftDown, Korrin::G_MouseListener* previous);

// The grey of panel titles, labels and captions.
inline const Korrin::Rgb& kPanelGrey = kGrey;

// A panel of `root`, width x height: the background, modal and hidden,
// centred on the root and registered under `id`.
Korrin::G_RelativeLayout* addCentredPanel(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, int id,
                                          Korrin::G_ABaseTexture* background, int width, int height);

// A panel's title: grey, 5 pixels from the top, centred; registered under
// `id` (0: not registered).
Korrin::G_TextView* addPanelTitle(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* panel, int id,
                                  const char* text);

// A dialog's two standard buttons, `bottom` pixels above its bottom edge:
// the first `side` pixels in from the left edge, the second as far in from
// the right. Returns them in that order.
struct ButtonPair {
    Korrin::G_JButton* left;
    Korrin::G_JButton* right;
};
ButtonPair addButtonPair(Korrin::G_RelativeLayout* dialog, const char* leftText, Korrin::G_MouseListener* leftListener,
                         const char* rightText, Korrin::G_MouseListener* rightListener, int side, int bottom);

// A grey label against the panel's right edge (`right` pixels in), `top`
// pixels below `above`, with its figure in `colour` right of it, registered
// under `figureId`. Returns the label, for the next row to go below.
Korrin::G_TextView* addLabelledFigure(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* panel, Korrin::G_View* above,
                                      int top, int right, const char* label, const char* figure,
                                      const Korrin::Rgb& colour, int figureId);

// The shop's and the bag's window: 400 x 300, alpha 0, modal and hidden,
// centred on `root` and registered under `id`, with its title bar (the
// picture `title`, 5 pixels less high) along its top, returned in *bar.
Korrin::G_RelativeLayout* addTitledWindow(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, int id,
                                          Korrin::G_ABaseTexture* title, Korrin::G_RelativeLayout** bar);

// One tab of a window's tab strip: its id, caption and click listener.
struct PanelTab {
    int id;
    const char* text;
    Korrin::G_MouseListener* listener;
};

// The tab strip of the shop and the bag: a full-width strip with the
// picture `strip` below `bar` in `window`, then the tabs left to right from
// 17 pixels in, toggles of one group in bold dark grey, each registered.
void addTabStrip(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* window, Korrin::G_View* bar,
                 Korrin::G_ABaseTexture* strip, Korrin::G_ABaseTexture* tabUp, Korrin::G_ABaseTexture* tabDown,
                 std::initializer_list<PanelTab> tabs);

// Hands back a picture that a panel's own data registered: unregistered
// from the GUI pool and freed at the next draw. Panel data dies with its
// views, and at exit that happens while the pool empties itself, after the
// GUI manager may be gone; with no pool left the picture is freed at once.
void releasePanelTexture(Korrin::G_ABaseTexture* texture);

class G_ButtonEx : public Korrin::G_Button {
public:
    G_ButtonEx();
    // Forgets the carried views; it never deletes them.
    ~G_ButtonEx() override;

    // The button's face and text, then every carried view in the order added
    // (each by its own visibility, even while the button itself is hidden).
    void draw(double elapsed) override;

    // Makes the view not clickable (so clicks over it reach the button) and
    // carries it; the caller places it in a group and lays it out.
    void addChildView(Korrin::G_View* view);
    const std::list<Korrin::G_View*>& getChildViews() const { return childViews; }

private:
    std::list<Korrin::G_View*> childViews;
};
